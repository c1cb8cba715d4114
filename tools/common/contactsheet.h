#ifndef TINYSVG_TOOLS_CONTACTSHEET_H
#define TINYSVG_TOOLS_CONTACTSHEET_H

#include <QImage>
#include <QString>
#include <QVector>

/*!
    One image that shows several frames of a shape in a grid, left to right
    and top to bottom, each over a light checkerboard (so that transparency
    shows) with its item time written under it, and an optional title above.
*/
class ContactSheet
{
public:
    //! \a columns 0 picks up to six frames per row.
    explicit ContactSheet(const QString &title = QString(), int columns = 0);

    void addFrame(const QImage &frame, int itemTime);
    int frameCount() const { return m_frames.size(); }

    //! The composed sheet; a null image when no frame was added.
    QImage compose() const;

    //! The size of the sheet that compose() makes from \a frameCount frames of \a cell.
    static QSize composedSize(const QString &title, int columns, int frameCount, const QSize &cell);

    //! Where frame \a index sits on the composed sheet (for tests and tools).
    QRect frameRect(int index) const;

private:
    struct Frame {
        QImage image;
        int time;
    };
    QSize cellSize() const;
    int columnCount() const;
    static int columnCount(int columns, int frameCount);
    static int titleHeight(const QString &title);
    static int labelHeight();

    QString m_title;
    int m_columns;
    QVector<Frame> m_frames;
};

#endif // TINYSVG_TOOLS_CONTACTSHEET_H
