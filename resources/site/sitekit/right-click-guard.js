// written by sitekit/EmailAFriend.cpp
// Answers a right click on the page's pictures with the store's message instead of the browser's menu.
am = "@js:MESSAGE@";
bV = parseInt(navigator.appVersion);
bNS = navigator.appName == "Netscape";
bIE = navigator.appName == "Microsoft Internet Explorer";
function nrc(e) {
    if (bNS && e.which > 1) {
        alert(am)
        return false
    } else if (bIE && (event.button > 1)) {
        alert(am)
        return false;
    }
}
document.onmousedown = nrc;
if (document.layers) window.captureEvents(Event.MOUSEDOWN);
if (bNS && bV < 5) window.onmousedown = nrc;
