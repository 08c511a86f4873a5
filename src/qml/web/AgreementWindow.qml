import QtQuick
import QtQuick.Window
import QtWebEngine

// One agreement page in its own window: its own profile, navigation only within the agreement hosts, no
// further windows, certificate errors refused.
Window {
    id: window
    required property string url
    required property var allowedHosts
    width: 720
    height: 1280
    color: "#121314"

    function allowed(address) {
        const match = /^https?:\/\/([^/?#@]+)(?:[/?#]|$)/i.exec(address.toString())
        return match !== null && window.allowedHosts.indexOf(match[1].toLowerCase()) >= 0
    }

    WebEngineProfile {
        id: profile
        storageName: "agreements"
        offTheRecord: false
    }

    WebEngineView {
        anchors.fill: parent
        profile: profile
        url: window.allowed(window.url) ? window.url : "about:blank"
        onNavigationRequested: request => {
            if (!window.allowed(request.url))
                request.action = WebEngineNavigationRequest.IgnoreRequest
        }
        onNewWindowRequested: request => {}
        onCertificateError: error => error.rejectCertificate()
    }
}
