import QtQuick

// A small network picture, 40 × 40 and cropped, through the picture cache like every other.
CachedNetworkImage {
    width: 40
    height: 40
}
