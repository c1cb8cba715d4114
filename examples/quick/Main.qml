import QtQuick
import QtQuick.Window
import TinySvg

// A spinner that plays in the browser timing model and takes the colour of
// the swatch clicked last, and an arrow whose head is dragged by its handle.
Window {
    id: window
    width: 560
    height: 300
    visible: true
    title: "tinysvg in Qt Quick"

    Row {
        anchors.centerIn: parent
        spacing: 24

        Column {
            spacing: 12

            AnimatedSvg {
                id: spinner
                width: 160
                height: 160
                source: "qrc:/shapes/spinner-sync.svg"
                timingModel: AnimatedSvg.Browser
                onStatusChanged: if (status === AnimatedSvg.Error) console.warn(errorString)
            }

            Row {
                spacing: 8
                Repeater {
                    model: ["#e0402d", "#2a9d8f", "#1d4ed8", "#f4a261"]
                    Rectangle {
                        required property string modelData
                        width: 32
                        height: 32
                        radius: 16
                        color: modelData
                        border.color: Qt.colorEqual(spinner.fillColor, modelData) ? "black" : "transparent"
                        border.width: 3
                        MouseArea {
                            anchors.fill: parent
                            onClicked: spinner.fillColor = parent.modelData
                        }
                    }
                }
            }
        }

        AnimatedSvg {
            id: arrow
            width: 320
            height: 160
            source: "qrc:/shapes/arrow-point.svg"
            loops: 1

            // The handle of the point "head", in item coordinates.
            Rectangle {
                id: handle
                readonly property var point: arrow.points.length > 0 ? arrow.points[0] : null
                readonly property point centre: point ? arrow.mapFromDocument(Qt.point(point.x, point.y))
                                                      : Qt.point(0, 0)
                visible: point !== null
                width: 16
                height: 16
                radius: 8
                x: centre.x - width / 2
                y: centre.y - height / 2
                color: drag.pressed ? "#f4a261" : "#80ffffff"
                border.color: "#1d4ed8"

                MouseArea {
                    id: drag
                    anchors.fill: parent
                    onPositionChanged: (mouse) => {
                        if (!pressed)
                            return
                        const inArrow = mapToItem(arrow, mouse.x, mouse.y)
                        const bounds = handle.point.bounds
                        // The drag rectangle is the host's to enforce.
                        const p = arrow.mapToDocument(inArrow)
                        arrow.setPointPosition("head", Qt.point(Math.max(bounds.x, Math.min(p.x, bounds.x + bounds.width)),
                                                                Math.max(bounds.y, Math.min(p.y, bounds.y + bounds.height))))
                    }
                }
            }
        }
    }
}
