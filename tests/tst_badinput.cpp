/*
 * Feeds malformed, extreme and self-referring SVG text to TinySvgItem in both timing models and
 * checks that the item copes with it. The data function holds one row per input and calls
 * generators for text too large to write out. The row runner first swaps a few placeholder texts
 * for documents that name files written by initTestCase. It then has handledIn paint, restyle,
 * export and reload the item, and finally load a good shape into it. An inotify watch set up
 * before the item is built reports whether a file in the temporary folder was opened on the way.
 */
#include <tinysvg/tinysvgitem.h>

#include <QBuffer>
#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

#include <sys/inotify.h>
#include <unistd.h>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestBadInput : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the rows. The two files it writes have to exist, because
    // opening a name that is not there raises no inotify event and the watch would have nothing to
    // report.
    void initTestCase();
    // Qt Test pairs this with badInputIsHandled by the _data suffix, so the two names have to
    // change together.
    void badInputIsHandled_data();
    void badInputIsHandled();

private:
    //! Runs the row's program on an item in \a model.
    void handledIn(TimingModel model, const QString &text, int expectation, const QString &watched);

    // One folder serves every row: it holds the red files and is also the folder that handledIn
    // watches. As a member it lasts until the test object is destroyed, which is when
    // QTemporaryDir removes it with its content.
    QTemporaryDir m_files;
};

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// What a row expects beyond surviving every step.
enum Expectation {
    Survives = 0,
    DrawsRed = 1, // some red is drawn at time 0, before any restyling
    DrawsNoRed = 2, // nothing red is drawn at time 0 (a part that must not be drawn is red)
    // The expectation is compared with ==, not tested bit by bit, so 3 is a case of its own and
    // does not mean DrawsRed together with DrawsNoRed. A row that passes a plain 0 asks for
    // Survives.
    NegativeIndices = 3, // the adjustable-point calls are made with index -1 as well
};

// An unfinished start tag: it ends in a space and has no ">", so what follows can add attributes
// such as viewBox before closing it. The svg delimiter on the raw strings matters because much of
// the markup contains )" as in url(#f)", which would end a plain raw string early.
const char *const Svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )svg";

// Plain joining: nothing is escaped, checked or closed. The caller supplies the rest of the root
// start tag and, where the text is meant to be well-formed, the closing tag too.
QString svg(const char *rest)
{
    return QString::fromUtf8(Svg) + QString::fromUtf8(rest);
}

// A valid shape: after any bad input, loading it into the same item must draw it.
const char *const RedSquare = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"><rect width="20" height="20" fill="#ff0000"/></svg>)svg";

// Three truncation rows cut this text by searching for "<path" and "values=" and by its length, so
// an edit here moves their cuts. The first "values=" must stay the one in the move animation for
// the cut to fall inside a reference to p1.
const char *const Animated = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <adjustablePoint id="p1" posX="10" posY="20"/>
  <rect id="box" x="0" y="0" width="40" height="40" fill="#ff0000">
    <animate id="move" attributeName="x" values="0;p1.posX;50" begin="0s" dur="2s" fill="freeze"/>
    <animate id="CONCLUSION" attributeName="opacity" values="1;0" begin="move.end" dur="1s" fill="freeze"/>
  </rect>
  <path d="M 10 10 L 90 10 L 90 90 Z" fill="none" stroke="#0000ff">
    <animate attributeName="d" values="M 10 10 L 90 10 L 90 90 Z;M 20 20 L 80 20 L 80 80 Z" dur="2s"/>
  </path>
</svg>)svg";

// Draws one frame directly, without a scene or view, and returns it. Callers that only care about
// surviving the frame drop the image; the others pass it to hasRed.
QImage paint(TinySvgItem &item, int time)
{
    constexpr int size = 32;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF bounds = item.boundingRect();
    // Stretches the item's box over the image, so a 20 by 20 box is scaled by 1.6. A zero size
    // would divide by zero and a NaN or infinite one would give the painter a useless transform,
    // so such items are painted unscaled instead of being left out.
    if (std::isfinite(bounds.width()) && std::isfinite(bounds.height()) && bounds.width() > 0 && bounds.height() > 0)
        painter.scale(size / bounds.width(), size / bounds.height());
    // autoUpdate is off by default, so setting the time does not refresh the picture by itself.
    // The invalidate call after it keeps a picture cached for an earlier time from standing in for
    // this frame.
    item.setCurrentTime(time);
    item.invalidate();
    QStyleOptionGraphicsItem option;
    // Every frame is requested as if the pointer were over the item, so whatever the item does for
    // a hovered paint is exercised along with the rest.
    option.state |= QStyle::State_MouseOver;
    item.paint(&painter, &option, nullptr);
    // Ends painting before the image is handed back. Left to the destructor, this would happen
    // only after the return value had been made.
    painter.end();
    return image;
}

// \a count uses of a group that holds a filtered element (and uses itself).
QString filteredUses(int count)
{
    QString uses;
    for (int i = 0; i < count; ++i)
        uses += QStringLiteral(R"(<use href="#g" x="%1"/>)").arg(i % 10);
    // The group uses itself, so expanding it without a check for cycles would not end. The plain
    // rectangle before the uses covers the whole viewBox, which gives the red check something to
    // find even if the filtered copies are dropped.
    return svg(R"svg(viewBox="0 0 10 10"><defs><filter id="f"><feGaussianBlur stdDeviation="0.5"/></filter>
  <g id="g"><rect width="2" height="2" fill="#ff0000" filter="url(#f)"/><use href="#g"/></g></defs>
  <rect width="10" height="10" fill="#ff0000"/>)svg") + uses + QStringLiteral("</svg>");
}

// A filter chain of \a count primitives that read their own results, with
// NaN and infinite numbers, on a group of filtered shapes.
QString manyFilterPrimitives(int count)
{
    // Both placeholders take the same number, so a primitive reads and writes one name. With seven
    // names in rotation, number 8 reads r1 as left by number 1, while the first seven read names
    // that have no result yet.
    QString primitives;
    for (int i = 0; i < count; ++i)
        primitives += QStringLiteral(R"(<feOffset in="r%1" result="r%1" dx="nan" dy="inf"/>)").arg(i % 7);
    // The two filters are nested both ways round: a shape with "odd" inside a group with "many",
    // and the reverse under a scale of 1e-300. That way each has to cope with the other's output
    // as well as with its own numbers.
    return svg(R"svg(viewBox="0 0 10 10"><filter id="many">)svg") + primitives
        + QString::fromUtf8(R"svg(</filter><filter id="odd" x="nan" width="inf" filterUnits="userSpaceOnUse">
  <feGaussianBlur stdDeviation="-3 nan"/><feColorMatrix values="inf 1 2"/><feComposite operator="arithmetic" k1="1e308" k2="nan"/>
  <feFlood flood-color="rgba(300,-4,nan" flood-opacity="nan"/><feMerge><feMergeNode in="missing"/></feMerge></filter>
  <g filter="url(#many)"><rect width="10" height="10" fill="#ff0000" filter="url(#odd)"/></g>
  <g filter="url(#odd)" transform="scale(1e-300)"><rect width="10" height="10" filter="url(#many)"/></g></svg>)svg");
}

// A path of \a count vertices with markers at each, markers whose content
// has markers of its own (itself among them), and non-finite marker sizes.
QString manyMarkers(int count)
{
    // The vertices walk over a small grid, so number 23 adds " L3 2". With the opening move the
    // path has count + 1 vertices.
    QString d = QStringLiteral("M0 0");
    for (int i = 0; i < count; ++i)
        d += QStringLiteral(" L%1 %2").arg(i % 10).arg(i % 7);
    // Marker m names itself in its own content and n has an empty viewBox. The arg call applies
    // only to the path string it follows, so the pieces before and after it are joined on
    // unchanged.
    return svg(R"svg(viewBox="0 0 10 10"><marker id="m" markerWidth="nan" refX="inf" orient="auto">
  <path d="M0 0 L1 1" marker-mid="url(#m)" marker-end="url(#m)"/></marker>
  <marker id="n" viewBox="0 0 0 0" markerUnits="userSpaceOnUse" orient="1e308deg"><circle r="1"/></marker>)svg")
        + QString::fromUtf8(R"svg(<path d="%1" stroke-width="1e300" marker-start="url(#n)" marker-mid="url(#n)" marker-end="url(#m)"/>)svg")
              .arg(d)
        + QString::fromUtf8(R"svg(<line x2="nan" y2="inf" style="marker: url(#n)"/><polyline points="1 2 3" marker-mid="url(#n)"/></svg>)svg");
}

bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for smoothed edges while still ruling out the other colours
            // used here. pixelColor undoes the premultiplication, so half-transparent red reads as
            // 255, 0, 0 with alpha 128 and counts, whereas the same red at alpha 64 does not.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80 && c.alpha() > 100)
                return true;
        }
    }
    return false;
}

void drawAtSeveralTimes(TinySvgItem &item)
{
    const int d = item.documentDuration();
    // The sum is made in 64 bits because a document may last as long as an int can hold. For d =
    // 2147483647 it is 2147485147, which is then cut back to 2147483647; in int arithmetic it
    // would overflow, which is undefined in C++.
    const int afterEnd = static_cast<int>(std::min<qint64>(qint64(d) + 1500, std::numeric_limits<int>::max()));
    // The times do not simply rise: after the end come a negative time and both limits of int, so
    // the item also has to jump backwards. The images are ignored here, since getting through each
    // paint is the check.
    for (const int t : {0, 1, 999, d / 2, d, afterEnd, -1000, std::numeric_limits<int>::max(),
                        std::numeric_limits<int>::min()})
        paint(item, t);
}

void restyle(TinySvgItem &item)
{
    // From here on the fill is a green that hasRed rejects. The checks for red at time 0 therefore
    // have to run before this function, and handledIn has to set red again for its last check.
    item.setFillColor(QColor(0, 200, 0));
    item.setOutlineColor(QColor(0, 0, 200, 100));
    item.setFillOpacity(128);
    item.setOutlineOpacity(300);
    item.setOutlineWidth(3);
    item.setSize(QSizeF(64, 64));
    // The <= is deliberate: the loop goes one index past the last point, so an item with two
    // points is asked for 0, 1 and 2, and an item without points is still asked for 0.
    for (int i = 0; i <= item.adjustablePointCount(); ++i) {
        item.adjustablePointBounds(i);
        item.adjustablePointPos(i);
        // The first position has no usable x and a y far outside any document; the second pairs an
        // infinite x with an ordinary y, so a coordinate that could be accepted arrives together
        // with one that could not.
        item.setAdjustablePointPos(i, QPointF(NaN, 1e300));
        item.setAdjustablePointPos(i, QPointF(-Inf, 12.345));
    }
    // Speed and duration are changed last. The painting round that follows asks for
    // documentDuration again, so its times fit whatever length the item reports after these calls.
    item.setAnimationSpeed(2.5);
    item.setDuration(10000);
}

// Reports whether any file in a folder was opened while it watched (Linux
// inotify): the library reads no files, whatever its input names.
class OpenWatch
{
public:
    // Non-blocking mode is what lets sawOpen ask without waiting: with no event queued, read
    // returns at once instead of hanging the test.
    explicit OpenWatch(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // A folder watch reports on the entries directly inside it, not on those in subfolders,
        // and opening the folder itself to list it counts as well. encodeName turns the path into
        // the bytes the file system uses.
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    // Closing the descriptor also drops its watch and any queued events, so a row's events cannot
    // reach the next row.
    ~OpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The object owns its descriptor. A copy would close the same number a second time, by when it
    // might belong to something else.
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool isWatching() const { return m_fd >= 0; }
    // The kernel queues events from the moment the watch is added, so one call at the end covers
    // everything since then. Reading takes the events out of the queue, so a second call can
    // return false after a first one returned true.
    bool sawOpen() const
    {
        // The buffer has to hold at least one event with its file name, 16 bytes plus a name of up
        // to 256 with its terminator. With a smaller one read could fail, and that would look the
        // same as no event.
        char events[4096];
        return m_fd >= 0 && read(m_fd, events, sizeof events) > 0;
    }

private:
    // Owned by this object; -1 if inotify could not be started, in which case the constructor and
    // destructor leave it alone and isWatching returns false.
    int m_fd;
};

// Rows whose last check still fails through a fault of code elsewhere, with
// the fault; the check is marked as an expected failure until it is fixed.
QString repeated(const QString &unit, int count)
{
    QString text;
    // Reserves the final length up front: 3000 times "<g>" is 9000 characters, so the text need
    // not be moved again and again as it grows.
    text.reserve(unit.size() * count);
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// Opening and closing tags are repeated equally often, so the text is well-formed and its depth is
// the only unusual thing about it.
QString nestedGroups(int depth)
{
    return svg(R"svg(viewBox="0 0 10 10">)svg") + repeated(QStringLiteral("<g>"), depth)
        + QString::fromUtf8(R"svg(<rect width="10" height="10" fill="#ff0000"/>)svg") + repeated(QStringLiteral("</g>"), depth)
        + QStringLiteral("</svg>");
}

// The animations all drive x of one rectangle. Number 5003 gets the id a5003, the values 0;53 and
// a begin of 3 ms; with 20,000 of them, each begin time is shared by four animations, and many run
// at once.
QString manyAnimations(int count)
{
    QString text = svg(R"svg(viewBox="0 0 100 100"><rect width="10" height="10" fill="#ff0000">)svg");
    for (int i = 0; i < count; ++i)
        text += QString::fromUtf8(R"svg(<animate id="a%1" attributeName="x" values="0;%2" begin="%3ms" dur="1s"/>)svg")
                    .arg(i)
                    .arg(i % 90)
                    .arg(i % 5000);
    return text + QStringLiteral("</rect></svg>");
}

// One animate with \a count values and key times.
QString manyKeys(int count)
{
    QString values;
    QString times;
    values.reserve(count * 3);
    times.reserve(count * 8);
    for (int i = 0; i < count; ++i) {
        values += QString::number(i % 7) + QLatin1Char(';');
        // Dividing by count - 1 puts the first key at 0 and the last at exactly 1, so count has to
        // be at least 2. Nine significant digits keep neighbouring keys apart even for a million
        // of them, where the step is about 0.000001.
        times += QString::number(double(i) / (count - 1), 'g', 9) + QLatin1Char(';');
    }
    // Drops the separator after the last entry, so neither list ends in an empty item and both
    // have exactly count entries.
    values.chop(1);
    times.chop(1);
    return svg(R"svg(viewBox="0 0 100 100"><rect width="10" height="10" fill="#ff0000">)svg")
        + QStringLiteral("<animate attributeName=\"x\" values=\"%1\" keyTimes=\"%2\" dur=\"3s\" "
                         "repeatCount=\"indefinite\"/></rect></svg>").arg(values, times);
}

// One animate whose begin list has \a count entries.
QString longBeginList(int count)
{
    // Entries are 3 ms apart and a run lasts 2 ms, so the runs cover 0 to 2, 3 to 5 and so on
    // without overlapping. The l.end added to the list makes the animation depend on its own end
    // as well, so every run asks for another.
    QString begins;
    begins.reserve(count * 8);
    for (int i = 0; i < count; ++i)
        begins += QString::number(i * 3) + QStringLiteral("ms;");
    // The markup below adds its own ";" before l.end, so the one left by the loop has to go.
    begins.chop(1);
    return svg(R"svg(viewBox="0 0 100 100"><rect width="10" height="10" fill="#ff0000">)svg")
        + QStringLiteral("<animate id=\"l\" attributeName=\"x\" values=\"0;5\" begin=\"%1;l.end\" dur=\"2ms\"/>"
                         "</rect></svg>").arg(begins);
}

QString longAttribute(int length)
{
    QString path = QStringLiteral("M 0 0");
    path.reserve(length + 16);
    // Each step adds six characters, so the path ends at most five past the requested length,
    // within the 16 spare characters reserved above.
    while (path.size() < length)
        path += QStringLiteral(" L 1 1");
    // The id is long too, an eighth of the path's length: 131,072 characters for a length of 1 <<
    // 20. The separate rectangle guarantees a clear area of red, since the path itself only runs
    // back and forth along one short line.
    return svg(R"svg(viewBox="0 0 10 10"><path fill="#ff0000" stroke="#ff0000" d=")svg") + path
        + QString::fromUtf8(R"svg(" id=")svg") + QString(length / 8, QLatin1Char('x'))
        + QString::fromUtf8(R"svg("/><rect width="5" height="5" fill="#ff0000"/></svg>)svg");
}

QString binaryText()
{
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < 4096; ++i) {
        // A fixed start value gives the same bytes on every run, so a failure can be repeated.
        // quint32 arithmetic wraps by definition, and the top byte is used because the low bits of
        // such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        bytes.append(static_cast<char>(state >> 24));
    }
    // Puts an SVG start tag among the noise, so that a search for one finds something that looks
    // like a document but is not.
    bytes.insert(100, QByteArray(Svg));
    // Latin-1 turns each byte into one character. Decoding as UTF-8 would replace the invalid
    // sequences and lose much of the variety.
    return QString::fromLatin1(bytes);
}

// Each use points at the one before it, back to the rectangle u0. A length of 2000 gives the ids
// u0 to u1999, and the use at the end has to follow all of them to reach something drawable.
QString useChain(int length)
{
    QString text = svg(R"svg(viewBox="0 0 10 10"><defs><rect id="u0" width="10" height="10" fill="#ff0000"/>)svg");
    for (int i = 1; i < length; ++i)
        text += QString::fromUtf8(R"svg(<use id="u%1" xlink:href="#u%2"/>)svg").arg(i).arg(i - 1);
    return text + QString::fromUtf8(R"svg(</defs><use xlink:href="#u%1"/></svg>)svg").arg(length - 1);
}

QString useFanOut()
{
    // Ten uses per level over six levels: a million copies when expanded.
    QString text = svg(R"svg(viewBox="0 0 10 10"><defs><rect id="l6" width="1" height="1" fill="#ff0000"/>)svg");
    // Counting down writes each group after the one it refers to, from l5, which uses the
    // rectangle l6, to l0. The level number is filled in before the use is repeated, so the ten
    // copies are identical.
    for (int level = 5; level >= 0; --level)
        text += QString::fromUtf8(R"svg(<g id="l%1">)svg").arg(level)
            + repeated(QString::fromUtf8(R"svg(<use xlink:href="#l%1"/>)svg").arg(level + 1), 10) + QStringLiteral("</g>");
    // The rectangle outside the groups is what the red check can rely on, however many of the
    // million copies are drawn.
    return text + QString::fromUtf8(R"svg(</defs><use xlink:href="#l0"/><rect width="5" height="5" fill="#ff0000"/></svg>)svg");
}

// The symbol's 1 by 1 box is stretched to 10 by 10, so a single use fills the document. There is
// no rectangle besides the uses, so the red that this row expects has to come from them.
QString symbolUses(int count)
{
    return svg(R"svg(viewBox="0 0 10 10"><symbol id="s" viewBox="0 0 1 1"><rect width="1" height="1" fill="#ff0000"/></symbol>)svg")
        + repeated(QStringLiteral("<use href=\"#s\" width=\"10\" height=\"10\"/>"), count) + QStringLiteral("</svg>");
}

// The embedded document is a plain red square that would fill the viewBox if it were drawn, so the
// row can tell from the absence of red that it was not.
QString embeddedSvgImage()
{
    const QByteArray inner = QString::fromUtf8(RedSquare).toUtf8().toBase64();
    return svg(R"svg(viewBox="0 0 10 10"><image width="10" height="10" xlink:href="data:image/svg+xml;base64,)svg")
        + QString::fromLatin1(inner) + QString::fromUtf8(R"svg("/></svg>)svg");
}

} // namespace

void TestBadInput::initTestCase()
{
    QVERIFY(m_files.isValid());
    // The picture is all red, so a row that drew it would fail its DrawsNoRed check in addition to
    // tripping the watch.
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(m_files.filePath(QStringLiteral("red.png"))));
    // The file is closed by its destructor at the end of this function, which writes out the
    // buffered text before the first row runs.
    QFile svgFile(m_files.filePath(QStringLiteral("red.svg")));
    QVERIFY(svgFile.open(QIODevice::WriteOnly));
    svgFile.write(RedSquare);
}

void TestBadInput::badInputIsHandled_data()
{
    QTest::addColumn<QString>("text");
    // The column type is int, and Qt Test matches each value's type against its column, so
    // enumerators are passed as int(DrawsRed).
    QTest::addColumn<int>("expectation");
    // A fault of someone else's code that makes the row crash (or fail a
    // sanitizer): the row is skipped with this text until the fault is fixed.
    QTest::addColumn<QString>("knownFault");
    // An empty fault text lets the row run; any other text makes badInputIsHandled skip the row
    // and print it.
    const QString none;
    const QString animated = QString::fromUtf8(Animated);

    // Text that is not a drawable document.
    QTest::newRow("not XML at all") << QStringLiteral("this is not an SVG document { } < > &") << 0 << none;
    QTest::newRow("empty text") << QString() << 0 << none;
    QTest::newRow("only whitespace") << QStringLiteral(" \n\t ") << 0 << none;
    QTest::newRow("binary bytes") << binaryText() << 0 << none;
    // The two characters are appended as QChar because a zero inside a literal passed as a C
    // string would end it. 0xd800 is the first half of a surrogate pair, and the "<" that follows
    // it cannot be the second.
    QTest::newRow("NUL and unpaired surrogates")
        << svg(R"svg(viewBox="0 0 10 10"><text>)svg") + QChar(0) + QChar(0xd800) + QStringLiteral("</text></svg>") << 0 << none;
    // The cut falls twelve characters into the path element and leaves <path d="M 1 at the end.
    // The next row does the same at the first values attribute and ends in values="0;p1, in the
    // middle of a point reference.
    QTest::newRow("truncated in an element") << animated.left(animated.indexOf(QLatin1String("<path")) + 12) << 0 << none;
    QTest::newRow("truncated in an attribute value") << animated.left(animated.indexOf(QLatin1String("values=")) + 12)
                                                     << 0 << none;
    // Six is the length of </svg>, so only the root's end tag is missing and everything before it
    // is complete.
    QTest::newRow("truncated before the root end tag") << animated.left(animated.size() - 6) << 0 << none;
    QTest::newRow("root is not svg") << QString::fromUtf8(R"svg(<html><svg viewBox="0 0 10 10"><rect width="10" height="10"/></svg></html>)svg")
                                     << 0 << none;
    QTest::newRow("prefixed svg root") << QString::fromUtf8(R"svg(<s:svg xmlns:s="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><s:rect width="9" height="9"/></s:svg>)svg")
                                       << 0 << none;
    QTest::newRow("wrong encoding declaration")
        << QString::fromUtf8(R"svg(<?xml version="1.0" encoding="UTF-16"?>)svg") + QString::fromUtf8(RedSquare) << 0 << none;
    QTest::newRow("content after the root element")
        << QString::fromUtf8(RedSquare) + QStringLiteral("<svg/>trailing &junk;") << 0 << none;

    // The document rectangle.
    QTest::newRow("missing viewBox") << svg(R"svg(width="10" height="10"><rect width="10" height="10" fill="#ff0000"/></svg>)svg")
                                     << 0 << none;
    QTest::newRow("viewBox with missing parts") << svg(R"svg(viewBox="0 0 10"><rect width="10" height="10"/></svg>)svg") << 0 << none;
    QTest::newRow("zero viewBox") << svg(R"svg(viewBox="0 0 0 0"><rect width="10" height="10"/></svg>)svg") << 0 << none;
    QTest::newRow("viewBox of zero width") << svg(R"svg(viewBox="0 0 0 10"><rect width="10" height="10"/></svg>)svg") << 0 << none;
    QTest::newRow("negative viewBox") << svg(R"svg(viewBox="0 0 -10 -10"><rect width="10" height="10"/></svg>)svg") << 0 << none;
    QTest::newRow("enormous viewBox") << svg(R"svg(viewBox="0 0 1e30 1e30"><rect width="1e30" height="1e30" fill="#ff0000"/></svg>)svg")
                                      << 0 << none;
    QTest::newRow("fuzz: viewBox with a huge negative height")
        << QString::fromUtf8(R"svg(<svg viewBox="0 / 6 -9e30"/>)svg") << 0 << none;
    // A 32-bit layer the size of this document would take 20000 x 20000 x 4 bytes, or 1.6 GB,
    // although the clipped shape covers a tiny part of it.
    QTest::newRow("fuzz: clip path on a huge document rectangle")
        << svg(R"svg(viewBox="0 0 20000 20000"><clipPath id="c"><rect width="10" height="10"/></clipPath>
  <rect width="100" height="100" fill="#ff0000" clip-path="url(#c)"/></svg>)svg") << 0 << none;
    QTest::newRow("NaN viewBox") << svg(R"svg(viewBox="nan 0 NaN inf"><rect width="10" height="10"/></svg>)svg") << 0 << none;

    // Timing.
    QTest::newRow("cyclic syncbase references") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate id="a" attributeName="x" values="0;5" begin="b.end" dur="1s"/>
  <animate id="b" attributeName="y" values="0;5" begin="a.end" dur="1s"/></rect></svg>)svg") << int(DrawsRed) << none;
    // The only begins are the animation's own begin and end, so it has nothing to start it. The
    // rectangle stays where it is, and red is expected at time 0.
    QTest::newRow("self syncbase reference") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate id="a" attributeName="x" values="0;5" begin="a.end+1s;a.begin" dur="1s"/></rect></svg>)svg") << int(DrawsRed) << none;
    QTest::newRow("unresolved references") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000" clip-path="url(#none)">
  <animate attributeName="x" values="0;nosuch.posX" begin="nosuch.end" dur="1s"/></rect>
  <use xlink:href="#nosuch"/><rect width="1" height="1" fill="url(#nosuch)"/></svg>)svg") << 0 << none;
    QTest::newRow("zero duration") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate attributeName="x" values="0;5" dur="0s" repeatCount="indefinite"/>
  <animateTransform attributeName="transform" type="rotate" values="0;90" dur="0s"/></rect></svg>)svg") << 0 << none;
    QTest::newRow("negative duration") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate id="n" attributeName="x" values="0;5" begin="-3s" dur="-5s" fill="freeze"/>
  <animate attributeName="y" values="0;5" begin="n.end-10s" dur="-1ms"/></rect></svg>)svg") << 0 << none;
    QTest::newRow("missing duration") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate id="m" attributeName="x" values="0;5"/><animate attributeName="y" values="0;5" begin="m.end"/>
  <animateColor attributeName="fill" values="#ff0000;#00ff00"/></rect></svg>)svg") << 0 << none;
    // The numbers sit around several limits. 1e400 does not fit a double; 2147483647 ms is the
    // largest int, so begin plus duration gives 4294967294; and 2147483 s is 2147483000 ms, just
    // below that limit, on both sides of zero.
    QTest::newRow("enormous durations") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate id="e" attributeName="x" values="0;5" dur="99999999999999s" begin="9999999999s"/>
  <animate attributeName="y" values="0;5" dur="1e400s" begin="e.end+99999999999h"/>
  <animate attributeName="width" values="1;5" dur="2147483647ms" begin="2147483647ms"/>
  <animateTransform attributeName="transform" type="scale" values="1;2" dur="2147483s" begin="-2147483s"/></rect></svg>)svg")
                                        << 0 << none;
    // The counts outgrow one number type after another: 3e9 is too large for a 32-bit integer,
    // 3e38 is just inside the range of a float, and 1e300 fits only a double.
    QTest::newRow("zero, negative and enormous repeat counts") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate attributeName="x" values="0;5" dur="1s" repeatCount="0"/>
  <animate attributeName="y" values="0;5" dur="1s" repeatCount="-3"/>
  <animate id="r" attributeName="width" values="1;5" dur="1ms" repeatCount="1e300"/>
  <animate attributeName="height" values="1;5" dur="1s" begin="r.end" repeatCount="99999999999" repeatDur="99999999999s"/>
  <animateTransform attributeName="transform" type="translate" values="0;1;2" dur="1ms" repeatCount="3e9"/>
  <animateColor attributeName="fill" values="#ff0000;#00ff00;#0000ff" dur="1ms" repeatCount="3e38"/></rect></svg>)svg")
                                                               << 0 << none;
    QTest::newRow("a million keys") << manyKeys(1000000) << int(DrawsRed) << none;
    QTest::newRow("a begin list of 100,000 entries") << longBeginList(100000) << int(DrawsRed) << none;
    QTest::newRow("syncbase loops, chains out of order and repeat events")
        << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate id="a" attributeName="x" values="0;5" begin="0;b.end" dur="1ms"/>
  <animate id="b" attributeName="y" values="0;5" begin="a.end" dur="1ms" restart="whenNotActive"/>
  <animate id="c" attributeName="width" values="1;5" begin="d.begin-1ms;c.end;c.repeat(2)" dur="1ms" repeatCount="3"/>
  <animate id="d" attributeName="height" values="1;5" begin="c.begin+1ms;a.repeat(1e300)" end="c.end;d.begin" min="5s" max="1ms"
           dur="1ms" restart="never"/></rect></svg>)svg") << int(DrawsRed) << none;
    QTest::newRow("hostile key times, splines and values")
        << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animate attributeName="x" values="0;1e300;nan;-inf" keyTimes="0;nan;1e-300;1" calcMode="spline"
           keySplines="0 0 1 1;nan 0 1 1;2 -1 0 0" dur="1s" repeatCount="indefinite"/>
  <animate attributeName="y" values="0;5" keyTimes="1;0" calcMode="paced" by="1e308" accumulate="sum" additive="sum"
           dur="1ms" repeatCount="1e300"/>
  <set attributeName="width" to="1e999" begin="0s"/>
  <animateMotion path="M0 0 A 1e300 nan 0 1 1 5 5 Q nan" keyPoints="0;2;nan" keyTimes="0;0.5;1" rotate="auto-reverse"
                 dur="1s" calcMode="linear"/>
  <animateTransform attributeName="transform" type="rotate" values="nan 1e308 -inf;0" additive="sum"
                    accumulate="sum" dur="1ms" repeatCount="indefinite"/></rect></svg>)svg") << int(DrawsRed) << none;
    // 2,000,000 s are 2e9 cycles of 1 ms, already close to the largest int at time 0 and beyond it
    // at the later times painted. All three colours are the same red, so the check does not depend
    // on which part of the cycle is reached.
    QTest::newRow("renderer animation billions of cycles past its begin") << svg(R"svg(viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000">
  <animateTransform attributeName="transform" type="translate" values="0;1;2" begin="-2000000s" dur="1ms" repeatCount="indefinite"/>
  <animateColor attributeName="fill" values="#ff0000;#ff0000;#ff0000" begin="-2000000s" dur="1ms" repeatCount="indefinite"/>
</rect></svg>)svg") << int(DrawsRed) << none;

    // Numbers.
    QTest::newRow("NaN and infinite numbers everywhere") << svg(R"svg(viewBox="0 0 10 10" stroke-width="nan" fill-opacity="inf">
  <adjustablePoint id="q" posX="nan" posY="inf" minX="-inf" maxX="nan"/>
  <rect x="nan" y="inf" width="-inf" height="1e999" rx="NaN" fill="#ff0000" opacity="nan" stroke-width="inf"
        stroke-dasharray="nan inf" transform="translate(nan inf) scale(1e999) rotate(nan)">
    <animate attributeName="x" values="nan;inf;-inf;1e999" keyTimes="0;nan;inf;1" dur="nan"/>
    <animate attributeName="width" from="inf" to="nan" begin="nan" dur="1s" repeatCount="nan"/>
    <animate attributeName="fill-opacity" values="nan;inf" dur="1s" calcMode="spline" keySplines="nan nan nan nan"/>
    <animateTransform attributeName="transform" type="rotate" from="nan" to="inf" dur="inf"/>
  </rect>
  <path d="M nan 0 L inf 1e999 C nan nan 1 1 2 2 Z" stroke="#0000ff"/>
  <linearGradient id="g" x1="nan" gradientTransform="scale(inf)"><stop offset="nan" stop-color="#ff0000" stop-opacity="inf"/></linearGradient>
  <circle r="inf" cx="q.posX" fill="url(#g)"/></svg>)svg") << 0 << none;
    // Multiplied from the left, the factors reach about 6.6e307 after eight and overflow a double
    // at the ninth; infinity times the closing 0 is then NaN. The second rectangle's matrix has
    // four equal entries, so it flattens the shape to a line. Neither has an area that could show
    // red.
    QTest::newRow("non-finite combined transforms") << svg(R"svg(viewBox="0 0 10 10">
  <g transform="scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(3e38)">
    <g transform="scale(3e38) scale(3e38) scale(3e38) scale(3e38) scale(0)"><rect width="10" height="10" fill="#ff0000"/></g>
    <rect width="10" height="10" fill="#ff0000" transform="matrix(3e38 3e38 3e38 3e38 3e38 3e38)"/></g></svg>)svg")
                                                    << int(DrawsNoRed) << none;
    QTest::newRow("malformed rgba values") << svg(R"svg(viewBox="0 0 10 10">
  <rect width="1" height="1" fill="rgba(1,2)"/><rect width="1" height="1" fill="rgba(300,-1,1e9,2)"/>
  <rect width="1" height="1" fill="rgba(" stroke="rgba(1,2,3,4,5)"/><rect width="1" height="1" fill="rgba(a,b,c,d)"/>
  <rect width="1" height="1" fill="rgba(99999999999999999999,1,1,1)" stroke="rgba()"/>
  <animate attributeName="fill" values="rgba(1,2,3,0.5);rgba(;#zzz" dur="1s"/><rect fill="rgba(0,0,0,0)"/>
</svg>)svg") << 0 << none;
    QTest::newRow("float-list templates of mismatched shapes") << svg(R"svg(viewBox="0 0 100 100">
  <path d="M 0 0 L 10 10" fill="#ff0000">
    <animate attributeName="d" values="M 0 0 L 10 10;M 0 0 L 10 10 L 20 20 Z;M 0;;Q" dur="2s" repeatCount="indefinite"/>
    <animate attributeName="d" from="M 0 0 C 1 2 3 4 5 6" to="m 1 1" dur="1s"/>
  </path>
  <polygon points="0,0 10,10 20" fill="#ff0000"><animate attributeName="points" values="0,0 10,10 20,0;5 5" dur="1s"/></polygon>
  <rect width="1" height="1"><animate attributeName="x" values="1 2 3;4" dur="1s"/></rect></svg>)svg") << 0 << none;

    // Size.
    QTest::newRow("thousands of nested groups") << nestedGroups(3000) << 0 << none;
    QTest::newRow("tens of thousands of animate elements") << manyAnimations(20000) << 0 << none;
    QTest::newRow("very long attribute values") << longAttribute(1 << 20) << int(DrawsRed) << none;

    // Adjustable points.
    QTest::newRow("adjustable points with NaN, inverted or missing limits") << svg(R"svg(viewBox="0 0 100 100">
  <adjustablePoint id="a" posX="nan" posY="50" minX="nan" maxX="nan" minY="inf" maxY="-inf"/>
  <adjustablePoint id="b" posX="10" posY="10" minX="90" maxX="10" minY="90" maxY="10"/>
  <adjustablePoint id="c" posX="10" posY="10" minX="" maxY="auto"/>
  <adjustablePoint posX="1" posY="2"/><adjustablePoint id="d"/><adjustablePoint id="" posX="" posY=""/>
  <rect x="a.posX" y="b.posY" width="c.posX" height="d.posY" fill="#ff0000"/></svg>)svg") << 0 << none;
    // References have to be matched as whole ids. A plain text replacement of p1.posX by 30 would
    // also turn xp1.posX, which is 7, into x30.
    QTest::newRow("ids that contain other ids") << svg(R"svg(viewBox="0 0 100 100">
  <adjustablePoint id="p" posX="1" posY="2"/><adjustablePoint id="p1" posX="30" posY="40"/>
  <adjustablePoint id="p1.posX" posX="5" posY="6"/><adjustablePoint id="xp1" posX="7" posY="8"/>
  <rect id="p1.posXretain" x="p1.posX" y="p.posY" width="xp1.posX" height="p1.posX.posY" fill="#ff0000">
    <animate attributeName="x" values="p.posX;p1.posX;xp1.posX;p1.posX.posX" dur="1s"/></rect></svg>)svg") << 0 << none;
    // The document has one valid point, so index -1 lies just before an existing entry and is not
    // merely an index into an empty list.
    QTest::newRow("fuzz: negative adjustable point index") << svg(R"svg(viewBox="0 0 100 100">
  <adjustablePoint id="p1" posX="10" posY="20"/></svg>)svg") << int(NegativeIndices) << none;

    // Parser limits.
    QTest::newRow("entity declarations that expand") << QString::fromUtf8(R"svg(<?xml version="1.0"?>
<!DOCTYPE svg [
  <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
  <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
  <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
  <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
  <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
  <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
  <!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
]>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><text id="&g;">&g;</text>
  <rect width="10" height="10" fill="#ff0000"><animate attributeName="x" values="&g;" dur="1s"/></rect></svg>)svg")
                                                     << 0 << none;
    QTest::newRow("external entity naming a file") << QString::fromUtf8(R"svg(<?xml version="1.0"?>
<!DOCTYPE svg [<!ENTITY file SYSTEM "file:///etc/passwd"><!ENTITY local SYSTEM "/etc/hostname">]>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><text>&file;&local;</text></svg>)svg") << 0 << none;

    // References.
    QTest::newRow("use chains") << useChain(2000) << 0 << none;
    QTest::newRow("use self references") << svg(R"svg(viewBox="0 0 10 10">
  <g id="a"><rect width="5" height="5" fill="#ff0000"/><use xlink:href="#a" x="1"/><use href="#a" y="1"/></g>
  <use id="self" xlink:href="#self"/></svg>)svg") << int(DrawsRed) << none;
    // Groups a and b use each other twice, so each round trip multiplies the copies by four. A
    // limit on depth alone would still leave a great deal of work.
    QTest::newRow("mutually recursive use elements") << svg(R"svg(viewBox="0 0 10 10">
  <g id="a"><rect width="5" height="5" fill="#ff0000"/><use xlink:href="#b"/><use xlink:href="#b"/></g>
  <g id="b"><use xlink:href="#a"/><use xlink:href="#a"/><use xlink:href="#c"/></g>
  <g id="c"><use xlink:href="#a"/><use xlink:href="#b"/></g></svg>)svg") << int(DrawsRed) << none;
    QTest::newRow("use fan-out of a million copies") << useFanOut() << int(DrawsRed) << none;
    QTest::newRow("symbols that use themselves") << svg(R"svg(viewBox="0 0 10 10">
  <defs><symbol id="s" viewBox="0 0 10 10"><rect width="5" height="5" fill="#ff0000"/><use href="#s"/>
    <use href="#t"/></symbol><symbol id="t"><use xlink:href="#s" width="10" height="10"/></symbol></defs>
  <use href="#s"/><use href="#t"/><symbol id="u"><use href="#u"/></symbol><use href="#u"/></svg>)svg")
                                                 << int(DrawsRed) << none;
    QTest::newRow("ten thousand uses of a symbol") << symbolUses(10000) << int(DrawsRed) << none;
    QTest::newRow("huge, zero, negative and NaN symbol viewports") << svg(R"svg(viewBox="0 0 10 10">
  <symbol id="s" viewBox="0 0 1e-30 1e-30"><rect width="10" height="10"/></symbol>
  <symbol id="big" viewBox="-1e38 -1e38 1e38 1e38" preserveAspectRatio="xMaxYMax slice"><rect width="1" height="1"/></symbol>
  <use href="#s" width="1e30" height="1e30"/><use href="#s" width="0"/><use href="#s" height="-5"/>
  <use href="#big" width="nan" x="inf"/><use href="#big" width="1e-300" height="1e300"/>
  <rect width="10" height="10" fill="#ff0000"/></svg>)svg") << int(DrawsRed) << none;
    QTest::newRow("clipPath inside clipPath") << svg(R"svg(viewBox="0 0 10 10">
  <clipPath id="outer"><clipPath id="inner"><clipPath id="innermost"><rect width="3" height="3"/></clipPath>
    <rect width="5" height="5" clip-path="url(#innermost)"/></clipPath><rect width="8" height="8" clip-path="url(#inner)"/></clipPath>
  <rect width="10" height="10" fill="#ff0000" clip-path="url(#outer)"/>
  <clipPath id="loop" clip-path="url(#loop)"><use xlink:href="#loop"/></clipPath></svg>)svg") << 0 << none;
    // Masks: cycles mask nothing, and beyond the frame's budget of sites
    // masked elements are drawn unmasked.
    QTest::newRow("masks that refer to themselves") << svg(R"svg(viewBox="0 0 10 10">
  <mask id="self"><rect width="10" height="10" fill="#fff" mask="url(#self)"/></mask>
  <mask id="a"><rect width="10" height="10" fill="#fff" mask="url(#b)"/></mask>
  <mask id="b"><use href="#r"/></mask>
  <rect id="r" width="10" height="10" fill="#ff0000" mask="url(#a)"/>
  <rect width="5" height="5" fill="#ff0000" mask="url(#self)"/></svg>)svg") << int(DrawsRed) << none;
    // The mask is white over the whole viewBox, so a use looks the same masked or unmasked. Red is
    // expected whichever of the uses still get their mask.
    QString maskedUses = svg(R"svg(viewBox="0 0 10 10"><mask id="m"><rect width="10" height="10" fill="#fff"/></mask>
  <rect id="r" width="10" height="10" fill="#ff0000"/>)svg");
    for (int i = 0; i < 10000; ++i)
        maskedUses += QStringLiteral(R"svg(<use href="#r" mask="url(#m)"/>)svg");
    QTest::newRow("10,000 masked uses") << maskedUses + QStringLiteral("</svg>") << int(DrawsRed) << none;

    // The renderer's own faults.
    QTest::newRow("animateTransform values that do not fit its type") << svg(R"svg(viewBox="0 0 10 10">
  <rect width="10" height="10" fill="#ff0000">
    <animateTransform attributeName="transform" type="translate" values="0 0 0 0;6 0;1 2 3 4 5 6 7" dur="1s" repeatCount="indefinite"/>
    <animateTransform attributeName="transform" type="skewX" from="1 2" to="3 4 5 6" dur="1s" additive="sum"/>
    <animateTransform attributeName="transform" type="rotate" by="1 2 3 4" dur="1s"/>
    <animateTransform attributeName="transform" type="scale" values=";;;" dur="1s"/></rect></svg>)svg") << int(DrawsRed) << none;
    // This and the next three rows hold a keyword, not a document; badInputIsHandled compares it
    // and puts in text that names a file in m_files. The spelling has to match there: an unmatched
    // keyword would be run as ordinary text, draw no red and pass without testing an image.
    QTest::newRow("image referencing a local file") << QStringLiteral("file image") << int(DrawsNoRed) << none;
    QTest::newRow("image referencing an SVG file") << QStringLiteral("svg file image") << int(DrawsNoRed) << none;
    QTest::newRow("image referencing a local file in text that breaks off")
        << QStringLiteral("broken file image") << int(DrawsNoRed) << none;
    QTest::newRow("image animated to a local file from 1 s") << QStringLiteral("animated file image")
                                                            << int(DrawsNoRed) << none;
    QTest::newRow("image with SVG data") << embeddedSvgImage() << int(DrawsNoRed) << none;
    QTest::newRow("nested svg elements") << svg(R"svg(viewBox="0 0 10 10">
  <svg width="5" height="5" viewBox="0 0 1 1"><svg><svg x="nan" width="-1" height="inf" viewBox="0 0 0 0"/></svg></svg>
  <rect width="10" height="10" fill="#ff0000"/></svg>)svg") << int(DrawsRed) << none;

    // Filter effects (the browser model draws them): bounded work, then the element without the effect.
    QTest::newRow("a filter region of 1e9 px") << svg(R"svg(viewBox="0 0 10 10">
  <filter id="f" filterUnits="userSpaceOnUse" x="-1e9" y="-1e9" width="2e9" height="2e9"><feOffset dx="0.5"/></filter>
  <filter id="g" x="-1e8" y="-1e8" width="1e9" height="1e9"><feGaussianBlur stdDeviation="0.2"/></filter>
  <rect width="10" height="10" fill="#ff0000" filter="url(#f)"/><rect width="5" height="5" filter="url(#g)"/></svg>)svg")
                                               << int(DrawsRed) << none;
    // A real blur this wide would thin the 10 by 10 rectangle out to nothing visible, so finding
    // red means that it was drawn without the effect.
    QTest::newRow("a blur with stdDeviation 1e6") << svg(R"svg(viewBox="0 0 10 10">
  <filter id="f"><feGaussianBlur stdDeviation="1e6"/><feDropShadow stdDeviation="1e6 1e300" dx="1e308"/></filter>
  <filter id="m"><feMorphology operator="dilate" radius="1e6"/><feMorphology radius="200 nan"/></filter>
  <rect width="10" height="10" fill="#ff0000" filter="url(#f)"/><rect width="1" height="1" fill="#00f" filter="url(#m)"/></svg>)svg")
                                                   << int(DrawsRed) << none;
    QTest::newRow("filters with NaN, self-referring results and thousands of primitives")
        << manyFilterPrimitives(5000) << 0 << none;
    QTest::newRow("ten thousand uses of filtered content") << filteredUses(10000) << int(DrawsRed) << none;
    // Patterns and markers (the browser model writes them out as groups).
    QTest::newRow("patterns that refer to themselves") << svg(R"svg(viewBox="0 0 10 10">
  <pattern id="p" href="#q" width="2" height="2" patternUnits="userSpaceOnUse"><rect width="1" height="1" fill="url(#p)"/></pattern>
  <pattern id="q" xlink:href="#p"/><pattern id="r" href="#r" width="nan" height="inf"/>
  <rect width="10" height="10" fill="#ff0000"/><rect width="5" height="5" fill="url(#q)"/><circle r="3" fill="url(#r)"/></svg>)svg")
                                                      << int(DrawsRed) << none;
    // Tiles of 1e-5 by 1e-4 on a 10 by 10 square come to 1e6 times 1e5, or 1e11. The red rectangle
    // lies underneath, so it shows only if the blue pattern does not cover the whole square.
    QTest::newRow("a pattern of a billion tiles") << svg(R"svg(viewBox="0 0 10 10">
  <pattern id="p" width="1e-5" height="1e-4" patternUnits="userSpaceOnUse"><rect width="1" height="1" fill="#00f"/></pattern>
  <pattern id="t" width="1" height="1" patternTransform="scale(1e-300)"><rect width="1" height="1"/></pattern>
  <rect width="10" height="10" fill="#ff0000"/><rect width="10" height="10" fill="url(#p)"/><rect width="4" height="4" fill="url(#t)"/></svg>)svg")
                                                 << int(DrawsRed) << none;
    // A dash and a gap of 0.5 each make a period of 1, so the line to 1e6 has a million dashes, of
    // which only those in the first 10 units fall inside the viewBox.
    QTest::newRow("pattern strokes of a million dashes, NaN widths and huge tiles") << svg(R"svg(viewBox="0 0 10 10">
  <pattern id="p" width="1e-3" height="1" patternUnits="userSpaceOnUse"><rect width="1" height="1" fill="#00f"/></pattern>
  <pattern id="q" width="2" height="2" patternUnits="userSpaceOnUse"><rect width="1" height="1" fill="#00f"/></pattern>
  <rect width="10" height="10" fill="#ff0000"/><path d="M0 5H1e6" stroke="url(#q)" stroke-dasharray="0.5 0.5"/>
  <circle r="3" stroke="url(#q)" stroke-width="nan" stroke-dasharray="1 -1"/><rect width="4" height="4" stroke="url(#p)"/>
  <rect width="4" height="4" stroke="url(#q)" stroke-width="1e300" stroke-dasharray="0 0"/></svg>)svg")
        << int(DrawsRed) << none;
    QTest::newRow("markers on 200,000 vertices, in markers and with NaN") << manyMarkers(200000) << 0 << none;
}

void TestBadInput::badInputIsHandled()
{
    QFETCH(QString, text);
    QFETCH(int, expectation);
    QFETCH(QString, knownFault);
    if (!knownFault.isEmpty())
        QSKIP(qPrintable(QStringLiteral("known fault, not yet fixed: ") + knownFault));

    // Rows that need a file of this run: the file must never be read.
    if (text == QLatin1String("animated file image")) {
        // Safe at first; a file only from 1 s on, through an animate and
        // inside a symbol's instance: no frame may open it.
        const QString path = m_files.filePath(QStringLiteral("red.png")).toHtmlEscaped();
        text = svg(R"svg(viewBox="0 0 10 10"><symbol id="s"><image width="10" height="10" xlink:href="">
    <animate attributeName="xlink:href" values="data:,;%1;file://%1" keyTimes="0;0.5;1" begin="1s" dur="2s"
             calcMode="discrete" fill="freeze"/></image></symbol><use href="#s"/>
  <image width="10" height="10" href=""><animate attributeName="href" from="" to="%1" begin="1s" dur="1s" fill="freeze"/>
  </image></svg>)svg").arg(path);
    } else if (text == QLatin1String("broken file image")) {
        // Not well-formed after the image: Qt's renderer, which rejects the
        // text at the error, would have opened the file before it.
        const QString path = m_files.filePath(QStringLiteral("red.png")).toHtmlEscaped();
        // The text stops inside the second start tag, so the DOM parser rejects it and handledIn
        // also expects the export to return it unchanged.
        text = svg(R"svg(viewBox="0 0 10 10"><image width="10" height="10" xlink:href="%1"/><rect width="10")svg")
                   .arg(path);
    } else if (text == QLatin1String("file image") || text == QLatin1String("svg file image")) {
        const QString path = m_files.filePath(text.startsWith(QLatin1String("svg")) ? QStringLiteral("red.svg")
                                                                                     : QStringLiteral("red.png"));
        text = svg(R"svg(viewBox="0 0 10 10"><image width="10" height="10" xlink:href="%1"/>
  <image width="10" height="10" href="%2"/><image width="10" height="10" xlink:href="file://%1"/></svg>)svg")
                   .arg(path.toHtmlEscaped(), path.toHtmlEscaped());
    }

    for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
        handledIn(model, text, expectation, m_files.path());
        // A failed QVERIFY returns only from handledIn, so the loop has to ask whether the test
        // has failed; otherwise it would go on to the next model. QFAIL then adds which model it
        // was.
        if (QTest::currentTestFailed())
            QFAIL(model == TimingModel::Browser ? "(in the browser timing model)" : "(in the default timing model)");
    }
}

void TestBadInput::handledIn(TimingModel model, const QString &text, int expectation, const QString &watched)
{
    // Set up before the item because building the item already takes in the text; a file opened at
    // that point has to be counted too.
    const OpenWatch watch(watched);
    QVERIFY(watch.isWatching());

    TinySvgItem item(text, model);
    if (expectation == DrawsRed)
        QVERIFY(hasRed(paint(item, 0)));
    if (expectation == DrawsNoRed)
        QVERIFY(!hasRed(paint(item, 0)));
    if (expectation == NegativeIndices) {
        item.adjustablePointPos(-1);
        item.adjustablePointBounds(-1);
        item.setAdjustablePointPos(-1, QPointF(1, 1));
    }

    drawAtSeveralTimes(item);
    restyle(item);
    drawAtSeveralTimes(item);

    // The export never loses the text: what the DOM parser rejects comes back
    // as it was given, anything else comes back as XML.
    const QString exported = item.toSvgText();
    // The parser's verdict on the input decides which promise is checked. A truncated row has to
    // come back character for character, while for a well-formed row it is enough that the export
    // parses again, since its text may have changed.
    QDomDocument check;
    if (check.setContent(text))
        QVERIFY(check.setContent(exported));
    else
        QCOMPARE(exported, text);

    // The export was taken after restyling, so this item starts from whatever the export kept of
    // it, NaN and infinite point positions included, and is then restyled once more.
    TinySvgItem reloaded(exported, model);
    drawAtSeveralTimes(reloaded);
    restyle(reloaded);
    paint(reloaded, 500);
    // A null export is accepted only if this item was built from empty text, as can happen in the
    // row with no text.
    QVERIFY(!reloaded.toSvgText().isNull() || exported.isEmpty());

    // Asked once, after both items have done their work, so a single read covers building,
    // painting, exporting and reloading.
    QVERIFY2(!watch.sawOpen(), "a file named by the input was opened");

    // The item stays usable: good content loaded into it is drawn.
    item.resetSvgContent(QString::fromUtf8(RedSquare));
    // restyle left the fill green. If that setting outlasts the new content, the square would be
    // green and the check would fail for the wrong reason, so red is set explicitly.
    item.setFillColor(Qt::red);
    QVERIFY(hasRed(paint(item, 0)));
}

// Supplies a main function that creates the application object before any test runs. The moc
// output is included after it because the class is declared in this source file and its
// meta-object code needs to see the declaration.
QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
