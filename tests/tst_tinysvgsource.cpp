// Loading shapes from files, devices and bytes: the decoding table (byte
// order marks, declarations, undeclared text, truncation), and items made
// from sources whose verdict tells read and decode failures apart.

#include <tinysvg/svgitem.h>
#include <tinysvg/tinysvgitem.h>
#include <tinysvg/tinysvgsource.h>

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs every private slot as a test, except that a slot ending in _data fills the table
// for the slot it is named after. So decodes and itemsFromSources run once per row, while the
// other tests run once. A new table column needs a matching QFETCH in the test.
class TestTinySvgSource : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void messages();
    void readsDevices();
    void itemsFromSources_data();
    void itemsFromSources();
    void itemArguments();
    void pointIndexById();
};

namespace {

// A green square with a non-ASCII title, so that a wrong decoding shows in the text.
const QString Title = QStringLiteral("Caf\u00e9 \u20ac");
// Title is defined first because this initializer uses it, and statics in one file are initialized
// from top to bottom. The two special characters behave differently: é fits Latin-1 in one byte,
// while € needs three bytes in UTF-8 and has no Latin-1 code.
const QString Body = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><title>%1</title>"
                                    "<rect width=\"10\" height=\"10\" fill=\"#00ff00\"/></svg>")
                         .arg(Title);

// Writes each UTF-16 unit byte by byte, so the result does not depend on the byte order of the
// machine. U+20AC becomes 20 AC with bigEndian and AC 20 without. No byte order mark is added;
// rows that want one prepend it.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xff);
        // The explicit length of 1 keeps zero bytes. The high byte of every ASCII character is 0,
        // and a string constructor without a length would read it as the terminator.
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

// Goes through toUcs4 so that a surrogate pair would give one code point and thus one four-byte
// unit. The lowest byte comes first: "C", 0x43, becomes 43 00 00 00.
QByteArray utf32le(const QString &text)
{
    QByteArray bytes;
    for (const uint c : text.toUcs4()) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((c >> shift) & 0xff);
    }
    return bytes;
}

} // namespace

// QTest identifies column types by meta type, so the enum has to be declared at global scope
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(TinySvgSource::Status)

void TestTinySvgSource::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TinySvgSource::Status>("status");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("error");

    const QByteArray utf8 = Body.toUtf8();
    // The euro sign goes because toLatin1 cannot express it. What remains is the title "Café" with
    // é as the single byte E9. The copy of Body is needed because replace works in place and Body
    // is constant.
    QByteArray latin1Body = QString(Body).replace(QStringLiteral(" \u20ac"), QString()).toLatin1();
    const QString declaredUtf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + Body;

    QTest::newRow("undeclared UTF-8") << utf8 << TinySvgSource::Decoded << QByteArray("UTF-8") << QString();
    QTest::newRow("UTF-8, byte order mark") << QByteArray("\xef\xbb\xbf") + utf8 << TinySvgSource::Decoded
                                            << QByteArray("UTF-8") << QString();
    QTest::newRow("UTF-16LE, byte order mark") << QByteArray("\xff\xfe") + utf16(Body, false)
                                               << TinySvgSource::Decoded << QByteArray("UTF-16LE") << QString();
    QTest::newRow("UTF-16BE, byte order mark") << QByteArray("\xfe\xff") + utf16(Body, true)
                                               << TinySvgSource::Decoded << QByteArray("UTF-16BE") << QString();
    // The length 4 keeps the two zero bytes, which would otherwise end the literal after FF FE.
    // Those first two bytes are also the UTF-16LE mark, so this row fails if the shorter mark wins
    // over the longer one.
    QTest::newRow("UTF-32LE, byte order mark") << QByteArray("\xff\xfe\0\0", 4) + utf32le(Body)
                                               << TinySvgSource::Decoded << QByteArray("UTF-32LE") << QString();
    // The declaration says only "UTF-16", without a byte order. The expected name does include the
    // order, so it has to come from the bytes themselves: "<" starts the data as 3C 00 here and as
    // 00 3C in the next row.
    QTest::newRow("UTF-16LE without byte order mark, declared")
        << utf16(declaredUtf16, false) << TinySvgSource::Decoded << QByteArray("UTF-16LE") << QString();
    QTest::newRow("UTF-16BE without byte order mark, declared")
        << utf16(declaredUtf16, true) << TinySvgSource::Decoded << QByteArray("UTF-16BE") << QString();
    QTest::newRow("ISO-8859-1, declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n") + latin1Body << TinySvgSource::Decoded
        << QByteArray("ISO-8859-1") << QString();
    // In windows-1252 the byte 80 is the euro sign, so the replacement restores the full Title,
    // which decodes() expects for this row. It works on a copy because the next row still needs
    // latin1Body unchanged.
    QTest::newRow("windows-1252, declared in single quotes")
        << QByteArray("<?xml version='1.0' encoding='windows-1252'?>\n") + QByteArray(latin1Body).replace("Caf\xe9", "Caf\xe9 \x80")
        << TinySvgSource::Decoded << QByteArray("windows-1252") << QString();
    // E9 announces a three-byte UTF-8 sequence, but the "<" of the closing tag follows it, so the
    // bytes cannot pass as UTF-8.
    QTest::newRow("undeclared Latin-1") << latin1Body << TinySvgSource::NotText << QByteArray()
                                        << QStringLiteral("is not valid UTF-8 (declare its encoding)");
    // The euro sign is E2 82 AC in UTF-8. Keeping two bytes from its start ends the data in the
    // middle of the sequence.
    QTest::newRow("UTF-8 cut inside a character") << utf8.left(utf8.indexOf("\xe2\x82\xac") + 2)
                                                  << TinySvgSource::NotText << QByteArray()
                                                  << QStringLiteral("is not valid UTF-8 (declare its encoding)");
    // The mark and the units take two bytes each, so dropping one byte leaves an odd length. The
    // mark has already settled the encoding, which is why this message gives no hint to declare
    // one.
    QTest::newRow("UTF-16 cut inside a unit") << (QByteArray("\xff\xfe") + utf16(Body, false)).chopped(1)
                                              << TinySvgSource::NotText << QByteArray()
                                              << QStringLiteral("is not valid UTF-16LE");
    // The bytes after the declaration are valid UTF-8, yet the row expects a failure: an unknown
    // declared name must not fall back to the default.
    QTest::newRow("an encoding nobody knows")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-made-up\"?>\n") + utf8 << TinySvgSource::NotText
        << QByteArray() << QStringLiteral("declares the encoding x-made-up, which is not known here");
}

// Checks one row in two stages: the status and error for every row, then the text itself for
// decoded rows only.
void TestTinySvgSource::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TinySvgSource::Status, status);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, error);

    const TinySvgSource source = TinySvgSource::fromData(bytes);
    QCOMPARE(source.status(), status);
    QCOMPARE(source.isDecoded(), status == TinySvgSource::Decoded);
    QCOMPARE(source.errorString(), error);
    // A failed source hands out neither partial text nor a guessed encoding. The checks below need
    // text, so the test ends here for such rows.
    if (status != TinySvgSource::Decoded) {
        QVERIFY(source.text().isEmpty());
        QVERIFY(source.encoding().isEmpty());
        return;
    }
    // Encoding names are compared without regard to case, so either spelling of windows-1252 would
    // pass.
    QCOMPARE(source.encoding().toLower(), encoding.toLower());
    QVERIFY2(!source.text().startsWith(QChar(0xfeff)), "the byte order mark stays out of the text");
    // Takes what follows the opening tag, then what precedes the closing one, leaving just the
    // title.
    const QString title = source.text().section(QStringLiteral("<title>"), 1).section(QStringLiteral("</title>"), 0, 0);
    // Only the ISO-8859-1 row lost its euro sign; the windows-1252 row got it back as byte 80.
    QCOMPARE(title, encoding == "ISO-8859-1" ? QStringLiteral("Caf\u00e9") : Title);
    // A declaration names the encoding the text is in now.
    if (source.text().startsWith(QLatin1String("<?xml")))
        QVERIFY2(source.text().contains(QRegularExpression(QStringLiteral("encoding=[\"']UTF-8[\"']"))),
                 qPrintable(source.text().left(60)));
    // What it decodes to draws.
    QVERIFY(TinySvgItem(source).loadVerdict().isLoaded());
}

// The message puts the caller's name for the source in front of a decoding error, or between
// "cannot read" and the reason for a read error. A good source gives an empty message.
void TestTinySvgSource::messages()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.svg"));
    // The directory was just created and is empty, so this file cannot exist.
    const TinySvgSource unreadable = TinySvgSource::fromFile(missing);
    QCOMPARE(unreadable.status(), TinySvgSource::Unreadable);
    QCOMPARE(unreadable.message(QStringLiteral("missing.svg")),
             QStringLiteral("cannot read missing.svg: %1").arg(unreadable.errorString()));
    QVERIFY(!unreadable.errorString().isEmpty());

    const TinySvgSource latin1 = TinySvgSource::fromData("<svg>Caf\xe9</svg>");
    QCOMPARE(latin1.message(QStringLiteral("cafe.svg")), QStringLiteral("cafe.svg is not valid UTF-8 (declare its encoding)"));
    QVERIFY(TinySvgSource::fromData(Body.toUtf8()).message(QStringLiteral("x")).isEmpty());
    // A source built from nothing counts as decoded, not as a failure.
    QVERIFY(TinySvgSource().isDecoded());
}

void TestTinySvgSource::readsDevices()
{
    // A closed device is opened and closed again; an open one is read from its position on.
    QByteArray bytes = Body.toUtf8();
    QBuffer closed(&bytes);
    TinySvgSource source = TinySvgSource::fromDevice(&closed);
    QCOMPARE(source.text(), Body);
    QVERIFY(!closed.isOpen());

    QByteArray prefixed = "ignored" + Body.toUtf8();
    QBuffer open(&prefixed);
    QVERIFY(open.open(QIODevice::ReadOnly));
    // "ignored" is seven bytes long, so reading starts at the "<" of the body. A rewind to the
    // start would put the prefix into the text.
    QVERIFY(open.seek(7));
    QCOMPARE(TinySvgSource::fromDevice(&open).text(), Body);
    QVERIFY(open.isOpen());

    // This device is open but cannot be read. It must be reported as unreadable rather than as a
    // source with empty text, and so must a null device.
    QBuffer writeOnly;
    QVERIFY(writeOnly.open(QIODevice::WriteOnly));
    QCOMPARE(TinySvgSource::fromDevice(&writeOnly).status(), TinySvgSource::Unreadable);
    QCOMPARE(TinySvgSource::fromDevice(nullptr).status(), TinySvgSource::Unreadable);
}

Q_DECLARE_METATYPE(TinySvgLoadVerdict::Kind)

void TestTinySvgSource::itemsFromSources_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<TinySvgLoadVerdict::Kind>("kind");

    const QByteArray latin1 = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n")
        + QString(Body).replace(QStringLiteral(" \u20ac"), QString()).toLatin1();
    // Each way of loading gets the same three contents, nine rows in all, so the verdict must not
    // depend on where the bytes came from.
    for (const QString &via : {QStringLiteral("file"), QStringLiteral("device"), QStringLiteral("data")}) {
        const QByteArray tag = via.toLatin1() + ", ";
        QTest::newRow(tag + "declared Latin-1") << via << latin1 << TinySvgLoadVerdict::Loaded;
        // Cuts off the declaration line, the only line break in the data, so the same Latin-1
        // bytes arrive undeclared.
        QTest::newRow(tag + "undeclared Latin-1") << via << latin1.mid(latin1.indexOf('\n') + 1)
                                                  << TinySvgLoadVerdict::NotText;
        // Plain ASCII decodes without trouble, so this row fails in parsing and keeps NotXml apart
        // from NotText.
        QTest::newRow(tag + "not XML") << via << QByteArray("<svg") << TinySvgLoadVerdict::NotXml;
    }
    QTest::newRow("file, missing") << QStringLiteral("file") << QByteArray() << TinySvgLoadVerdict::Unreadable;
}

void TestTinySvgSource::itemsFromSources()
{
    QFETCH(QString, via);
    QFETCH(QByteArray, bytes);
    QFETCH(TinySvgLoadVerdict::Kind, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shape.svg"));
    // Empty bytes stand for the missing file, so nothing is written. Otherwise the QFile closes at
    // the end of this block, which flushes the data before the item reads the path.
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QBuffer buffer(&bytes);
    // No parent is passed to the factories, so the test owns the item.
    std::unique_ptr<TinySvgItem> item(
        via == QLatin1String("file")     ? TinySvgItem::fromFile(path, TimingModel::Browser)
        : via == QLatin1String("device") ? TinySvgItem::fromDevice(&buffer, TimingModel::Browser)
                                         : TinySvgItem::fromData(bytes, TimingModel::Browser));
    QVERIFY(item);
    // The timing model is kept even when loading failed, which the rows with a bad source check
    // here.
    QCOMPARE(item->timingModel(), TimingModel::Browser);
    const TinySvgLoadVerdict verdict = item->loadVerdict();
    QCOMPARE(verdict.kind(), kind);
    QCOMPARE(item->boundingRect().isEmpty(), kind != TinySvgLoadVerdict::Loaded);
    // The square fills the whole view box, so a pixel in the middle of the 4 by 4 frame must be
    // green.
    if (kind == TinySvgLoadVerdict::Loaded)
        QCOMPARE(item->renderFrame(0, QSize(4, 4)).pixelColor(2, 2), QColor(Qt::green));
    if (kind == TinySvgLoadVerdict::NotText)
        QCOMPARE(verdict.message(QStringLiteral("shape.svg")),
                 QStringLiteral("shape.svg is not valid UTF-8 (declare its encoding)"));
    if (kind == TinySvgLoadVerdict::Unreadable)
        QVERIFY2(verdict.message(QStringLiteral("shape.svg")).startsWith(QLatin1String("cannot read shape.svg: ")),
                 qPrintable(verdict.message(QStringLiteral("shape.svg"))));

    // Another text, given as text or as a good source, clears the failure; a failed source sets it again.
    item->resetSvgContent(Body);
    QVERIFY(item->loadVerdict().isLoaded());
    item->resetSvgContent(TinySvgSource::fromData("<svg>Caf\xe9</svg>"));
    QCOMPARE(item->loadVerdict().kind(), TinySvgLoadVerdict::NotText);
    item->resetSvgContent(TinySvgSource::fromData(Body.toUtf8()));
    QVERIFY(item->loadVerdict().isLoaded());
    QCOMPARE(item->timingModel(), TimingModel::Browser);
}

void TestTinySvgSource::itemArguments()
{
    // Every constructor and factory of both items takes a parent, which owns the item.
    QPointer<TinySvgItem> children[5];
    // A QPointer turns null when its object is deleted, which is how the test sees later that the
    // parent deleted the items.
    QPointer<SvgItem> plain[2];
    {
        QGraphicsRectItem parent;
        children[0] = new TinySvgItem(Body, &parent);
        children[1] = new TinySvgItem(Body, TimingModel::Browser, &parent);
        children[2] = new TinySvgItem(TinySvgSource::fromData(Body.toUtf8()), TimingModel::Default, &parent);
        children[3] = TinySvgItem::fromData(Body.toUtf8(), TimingModel::Default, &parent);
        QByteArray bytes = Body.toUtf8();
        // The buffer is destroyed before the parent, so the item made from it outlives its device.
        QBuffer buffer(&bytes);
        children[4] = TinySvgItem::fromDevice(&buffer, TimingModel::Browser, &parent);
        plain[0] = new SvgItem(Body, &parent);
        // The cast picks the constructor taking a renderer. The parent must be set even when that
        // renderer is null.
        plain[1] = new SvgItem(static_cast<SvgRenderer *>(nullptr), &parent);
        for (const auto &item : plain)
            QCOMPARE(item->parentItem(), &parent);
        for (const auto &child : children) {
            QVERIFY(child);
            QCOMPARE(child->parentItem(), &parent);
            QVERIFY(child->loadVerdict().isLoaded());
        }
        QCOMPARE(children[1]->timingModel(), TimingModel::Browser);
        QCOMPARE(children[2]->timingModel(), TimingModel::Default);
    }
    // The parent went out of scope above and deletes its child items, so every pointer must be
    // null by now.
    for (const auto &child : children)
        QVERIFY(!child);
    for (const auto &item : plain)
        QVERIFY(!item);
    TinySvgItem orphan(Body);
    QVERIFY(!orphan.parentItem());
}

void TestTinySvgSource::pointIndexById()
{
    // The index counts all points in document order, including the one without an id: that one is
    // 0, tail is 1 and head is 2.
    TinySvgItem item(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <adjustablePoint posX="5" posY="5"/>
  <adjustablePoint id="tail" posX="10" posY="50"/>
  <adjustablePoint id="head" posX="90" posY="50"/>
  <path d="M tail.posX,tail.posY L head.posX,head.posY" stroke="#000"/>
</svg>)"));
    QCOMPARE(item.adjustablePointIndex(QStringLiteral("tail")), 1);
    QCOMPARE(item.adjustablePointIndex(QStringLiteral("head")), 2);
    QCOMPARE(item.adjustablePointIndex(QStringLiteral("nose")), -1);
    QCOMPARE(item.adjustablePointIndex(QString()), -1); // the point without id is not found by it
    // Writes through the index found by id and reads back through the literal 2, so both must mean
    // the same point. It started at (90, 50).
    item.setAdjustablePointPos(item.adjustablePointIndex(QStringLiteral("head")), QPointF(70, 20));
    QCOMPARE(item.adjustablePointPos(2), QPointF(70, 20));
}

// The tests create graphics items and render images, so they need a GUI application object.
QTEST_MAIN(TestTinySvgSource)
#include "tst_tinysvgsource.moc"
