// The move signal test shared by both graphics items: a left-button drag of a
// movable item announces a move; a click in place, a fixed item or another
// button does not.
#ifndef TINYSVG_TESTS_ITEMEVENTS_H
#define TINYSVG_TESTS_ITEMEVENTS_H

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QPointF>
#include <QtTest>

namespace ItemEvents {

inline void addMoveSignalRows()
{
    QTest::addColumn<bool>("movable");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPointF>("releasedAt");
    QTest::addColumn<int>("emitted");
    QTest::newRow("dragged") << true << int(Qt::LeftButton) << QPointF(5, 5) << 1;
    QTest::newRow("clicked in place") << true << int(Qt::LeftButton) << QPointF(1, 1) << 0;
    QTest::newRow("not movable") << false << int(Qt::LeftButton) << QPointF(5, 5) << 0;
    QTest::newRow("right button") << true << int(Qt::RightButton) << QPointF(5, 5) << 0;
}

//! Releases the current row's button over \a item (pressed at (1, 1)) and
//! checks how often \a movedSignal was emitted. \a Item exposes mouseReleaseEvent.
template<typename Item, typename Signal>
void checkMoveSignal(Item &item, Signal movedSignal)
{
    QFETCH(bool, movable);
    QFETCH(int, button);
    QFETCH(QPointF, releasedAt);
    QFETCH(int, emitted);

    item.setFlag(QGraphicsItem::ItemIsMovable, movable);
    QSignalSpy moved(&item, movedSignal);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(static_cast<Qt::MouseButton>(button));
    release.setButtonDownScenePos(Qt::LeftButton, QPointF(1, 1));
    release.setScenePos(releasedAt);
    item.mouseReleaseEvent(&release);
    QCOMPARE(moved.count(), emitted);
}

} // namespace ItemEvents

#endif // TINYSVG_TESTS_ITEMEVENTS_H
