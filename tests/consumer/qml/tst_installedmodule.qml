import QtQuick
import QtTest
import TinySvg

// The QML module as the package installs it: it loads, finds its library and draws.
Item {
    width: 20
    height: 20

    AnimatedSvg {
        id: shape
        anchors.fill: parent
        running: false
        svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#00ff00"/></svg>'
    }

    TestCase {
        name: "InstalledModule"
        when: windowShown

        function test_draws() {
            compare(shape.status, AnimatedSvg.Ready)
            const colour = grabImage(shape).pixel(10, 10)
            verify(colour.g > 0.98 && colour.r < 0.02 && colour.b < 0.02, "pixel " + colour)
        }
    }
}
