import QtQuick
import QtTest
import TinySvg

// AnimatedSvg as a QML host sees it: loading and its status, frames grabbed
// from the window, style overrides, points by index and id, the clock and
// its loops, and frames drawn only when they change.
Item {
    id: root
    width: 100
    height: 100

    readonly property string fade: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">'
        + '<rect width="10" height="10" fill="#ff0000">'
        + '<animate attributeName="fill" values="#ff0000;#0000ff" dur="1s" fill="freeze"/></rect></svg>'
    readonly property string arrow: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">'
        + '<adjustablePoint id="head" posX="50" posY="50" minX="10" maxX="90"/>'
        + '<adjustablePoint posX="5" posY="5"/>'
        + '<rect width="head.posX" height="head.posY" fill="#00ff00"/></svg>'

    Component {
        id: shapeComponent
        AnimatedSvg {
            width: 100
            height: 100
            running: false
        }
    }

    TestCase {
        name: "AnimatedSvg"
        when: windowShown

        function make(properties) {
            const shape = createTemporaryObject(shapeComponent, root, properties)
            verify(shape)
            return shape
        }

        // The colour of the pixel (x, y) of a frame grabbed from the window.
        function pixel(item, x, y) {
            return grabImage(item).pixel(x, y)
        }

        function near(colour, expected) {
            return Math.abs(colour.r - expected.r) < 0.02 && Math.abs(colour.g - expected.g) < 0.02
                && Math.abs(colour.b - expected.b) < 0.02 && Math.abs(colour.a - expected.a) < 0.02
        }

        function test_grabbedFramesFollowTheClock_data() {
            return [
                { tag: "browser model, start", timing: AnimatedSvg.Browser, time: 0, colour: "#ff0000" },
                { tag: "browser model, end", timing: AnimatedSvg.Browser, time: 1000, colour: "#0000ff" },
                { tag: "browser model, half speed", timing: AnimatedSvg.Browser, time: 2000, speed: 0.5, colour: "#0000ff" },
                { tag: "default model, held", timing: AnimatedSvg.Default, time: 1500, colour: "#0000ff" },
            ]
        }

        function test_grabbedFramesFollowTheClock(data) {
            const shape = make({ svg: root.fade, timingModel: data.timing, speed: data.speed || 1 })
            compare(shape.status, AnimatedSvg.Ready)
            shape.time = data.time
            verify(near(pixel(shape, 50, 50), Qt.color(data.colour)),
                   "pixel " + pixel(shape, 50, 50) + ", expected " + data.colour)
        }

        function test_fitsKeepingTheAspect() {
            const shape = make({ svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">'
                                     + '<rect width="20" height="10" fill="#00ff00"/></svg>' })
            compare(shape.implicitWidth, 20)
            compare(shape.implicitHeight, 10)
            compare(shape.documentRect, Qt.rect(0, 0, 20, 10))
            verify(near(pixel(shape, 50, 50), Qt.color("#00ff00")))
            verify(near(pixel(shape, 50, 10), Qt.color("white")), "above the centred 100 x 50 picture, the window shows")
            compare(shape.mapToDocument(Qt.point(50, 50)), Qt.point(10, 5))
            compare(shape.mapFromDocument(Qt.point(20, 10)), Qt.point(100, 75))
        }

        function test_styleOverrides() {
            const shape = make({ svg: root.arrow, fillColor: "#0000ff" })
            verify(near(pixel(shape, 20, 20), Qt.color("#0000ff")))
            shape.fillColor = "#ff0000"
            verify(near(pixel(shape, 20, 20), Qt.color("#ff0000")))
            shape.fillColor = undefined // back to the shape's own
            verify(near(pixel(shape, 20, 20), Qt.color("#00ff00")))
        }

        function test_pointsByIndexAndId() {
            const shape = make({ svg: root.arrow })
            compare(shape.points.length, 2)
            compare(shape.points[0].id, "head")
            compare(shape.points[0].x, 50)
            compare(shape.points[0].bounds, Qt.rect(10, 0, 80, 100))
            compare(shape.pointIndex("head"), 0)
            compare(shape.pointIndex("tail"), -1)

            verify(shape.setPointPosition("head", Qt.point(80, 80)))
            compare(shape.points[0].x, 80)
            verify(near(pixel(shape, 70, 70), Qt.color("#00ff00")))
            verify(shape.setPointPosition(0, Qt.point(30, 30)))
            compare(shape.points[0].y, 30)
            verify(near(pixel(shape, 70, 70), Qt.color("white")))
            verify(!shape.setPointPosition(1, Qt.point(1, 1)), "a point without id does not move")
            verify(!shape.setPointPosition("tail", Qt.point(1, 1)))
        }

        function test_framesDrawnOnlyWhenTheyChange() {
            const shape = make({ svg: root.fade })
            let drawn = shape.renderCount
            shape.time = 500
            compare(shape.renderCount, drawn + 1)
            // In the default model 1000 .. 2000 is the hold: the same frame.
            shape.time = 1200
            drawn = shape.renderCount
            shape.time = 1500
            shape.time = 1900
            compare(shape.renderCount, drawn)

            // A still shape is drawn again for an edit, not for its clock.
            const still = make({ svg: root.arrow })
            drawn = still.renderCount
            still.time = 700
            still.time = 5000
            compare(still.renderCount, drawn)
            still.fillColor = "#0000ff"
            compare(still.renderCount, drawn + 1)
            still.setPointPosition("head", Qt.point(60, 60))
            compare(still.renderCount, drawn + 2)
        }

        function test_statusAndDiagnostics() {
            const bad = make({ svg: "<svg" })
            compare(bad.status, AnimatedSvg.Error)
            verify(bad.errorString.indexOf("is not XML") >= 0, bad.errorString)

            const missing = make({ source: "data/missing.svg" })
            compare(missing.status, AnimatedSvg.Error)
            verify(missing.errorString.startsWith("cannot read data/missing.svg"), missing.errorString)

            const file = make({ source: "data/latin1-square.svg" })
            compare(file.status, AnimatedSvg.Ready)
            verify(near(pixel(file, 50, 50), Qt.color("#00ff00")))

            const empty = make({})
            compare(empty.status, AnimatedSvg.Null)

            const unread = make({ svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">'
                                       + '<rect width="10" height="10"><animate attributeName="x" by="5" dur="1s"/></rect></svg>' })
            const codes = unread.diagnostics.map(d => d.code)
            verify(codes.indexOf("smil-unread-attribute") >= 0, codes.join(", "))
            verify(unread.diagnostics[0].line > 0)
        }

        function test_runningLoopsThenStops() {
            const shape = make({ svg: root.fade, timingModel: AnimatedSvg.Browser, loops: 2 })
            compare(shape.playbackEndTime, 1000)
            let wrapped = false
            let last = 0
            shape.timeChanged.connect(function () { wrapped = wrapped || shape.time < last; last = shape.time })
            shape.running = true
            tryCompare(shape, "running", false, 5000)
            compare(shape.time, 1000)
            verify(wrapped, "the second loop starts again from the beginning")
            shape.running = true
            verify(shape.time < 500, "running again starts from the beginning: " + shape.time)
        }

        function test_stillShapeKeepsItsClock() {
            const still = make({ svg: root.arrow, timingModel: AnimatedSvg.Browser, running: true })
            compare(still.playbackEndTime, 0)
            wait(100)
            compare(still.time, 0)
            compare(still.running, true)
        }
    }
}
