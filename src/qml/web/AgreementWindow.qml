import QtQuick
import QtQuick.Window
import QtWebEngine
import Tangliguo.Utils

// One agreement page in its own window: an off-the-record profile, navigation only within the agreement hosts
// (decided in C++), no further windows, certificate errors refused unless an added authority vouches for the
// page (decided in C++).
Window {
    id: window
    required property string url
    width: 720
    height: 1280
    color: "#121314"

    WebEngineProfile {
        id: profile
        offTheRecord: true
    }

    WebEngineView {
        id: view
        anchors.fill: parent
        profile: profile
        url: WebUtils.isAllowed(window.url) ? window.url : "about:blank"
        onNavigationRequested: request => {
            if (WebUtils.isAllowed(request.url))
                return
            request.action = WebEngineNavigationRequest.IgnoreRequest
            // Should the request not take the refusal, nothing stays loaded rather than the page asked for.
            if (request.action !== WebEngineNavigationRequest.IgnoreRequest) {
                view.stop()
                view.url = "about:blank"
            }
        }
        onNewWindowRequested: request => {}
        onCertificateError: error => {
            if (WebUtils.acceptsCertificate(error))
                error.acceptCertificate()
            else
                error.rejectCertificate()
        }
    }
}
