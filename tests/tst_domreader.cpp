// DomReader builds the tree that QDomDocument::setContent() builds, node for
// node, and the attribute order that DomWriter::AttributeOrder::read() finds:
// on a table of documents that touch the edges of the subset it reads, and on
// every file of the corpus and the sample shapes.
#include "corpusfolder.h"
#include "dom/domreader.h"
#include "platform/qtcompat.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace {

// Every node's kind, name and value, the attributes sorted (a named node
// map's own order is a hash's) and the document type's declarations.
void describe(const QDomNode &node, QString &out, int depth)
{
    // Walks the children in document order and recurses with one more space of indent per level,
    // so two trees give equal text only if they agree in order and nesting too.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        out += QString(depth, QLatin1Char(' ')) + QString::number(child.nodeType()) + QLatin1Char(' ')
            + child.nodeName() + QLatin1Char('|') + child.namespaceURI() + QLatin1Char('|') + child.prefix()
            + QLatin1Char('|') + child.localName();
        if (child.isElement()) {
            QStringList attributes;
            const QDomNamedNodeMap all = child.attributes();
            for (int i = 0; i < all.size(); ++i) {
                const QDomAttr attribute = all.item(i).toAttr();
                // The "null" suffix tells a null string from an empty one, which would otherwise
                // both print as [].
                attributes.append(attribute.name() + QLatin1Char('|') + attribute.namespaceURI() + QLatin1Char('|')
                                  + attribute.prefix() + QLatin1String("=[") + attribute.value() + QLatin1Char(']')
                                  + (attribute.value().isNull() ? QLatin1String("null") : QLatin1String("")));
            }
            std::sort(attributes.begin(), attributes.end());
            out += QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
        } else {
            out += QLatin1String(" [") + child.nodeValue() + QLatin1Char(']')
                + (child.nodeValue().isNull() ? QLatin1String("null") : QLatin1String(""));
        }
        out += QLatin1Char('\n');
        describe(child, out, depth + 1);
    }
}

// Flattens a whole document to text, so that comparing two trees is one string comparison and a
// failure shows the difference. The document type comes first, then its entities, then the nodes.
QString described(const QDomDocument &dom)
{
    QString out = QStringLiteral("doctype %1 [%2] null %3\n")
                      .arg(dom.doctype().name(), dom.doctype().internalSubset())
                      .arg(dom.doctype().isNull());
    const QDomNamedNodeMap entities = dom.doctype().entities();
    // The heading is appended while the arguments are evaluated, and += hands on the same string,
    // so the entity's children follow their heading.
    for (int i = 0; i < entities.size(); ++i)
        describe(entities.item(i), out += QLatin1String("entity ") + entities.item(i).nodeName() + QLatin1Char('\n'), 1);
    describe(dom, out, 0);
    return out;
}

// The attribute order as nested names, entry by entry from the document.
QString described(const DomWriter::AttributeOrder &order, const QDomDocument &dom)
{
    QString out;
    // An explicit stack in place of recursion; each item pairs an element with its entry in the
    // order. Entry 0 is the document, and the root is its child 0.
    QVector<std::pair<QDomElement, int>> stack{{dom.documentElement(), order.child(0, 0, dom.documentElement().tagName())}};
    while (!stack.isEmpty()) {
        const auto [element, entry] = stack.takeLast();
        out += element.tagName() + QLatin1Char(':');
        // A negative entry means that the order knows no such element. Its children are skipped,
        // since there is no entry to look them up from.
        if (entry < 0) {
            out += QLatin1String(" none\n");
            continue;
        }
        out += order.attributes(entry).join(QLatin1Char(',')) + QLatin1Char('\n');
        // Counts elements only; text and comments between them do not move the index.
        int index = 0;
        QVector<std::pair<QDomElement, int>> children;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            children.append({child, order.child(entry, index++, child.tagName())});
        // takeLast() takes from the end, so the children go on in reverse to come off in document
        // order.
        std::reverse(children.begin(), children.end());
        stack += children;
    }
    return out;
}

// What the sanitiser relies on for text of the subset.
bool streamsWithoutError(const QByteArray &text)
{
    QXmlStreamReader reader(text);
    // Off because the subset accepts undeclared prefixes, such as the xlink:href row below, which
    // a namespace-aware reader reports as an error.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Wraps a body in a root with the SVG namespace. The bytes are taken as UTF-8, which the non-ASCII
// rows need.
QString svg(const char *body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">%1</svg>").arg(QString::fromUtf8(body));
}

} // namespace

class TestDomReader : public QObject
{
    Q_OBJECT

private slots:
    void sameTree_data();
    void sameTree();
    void copiesKeepTheirTree_data();
    void copiesKeepTheirTree();
    void corpus();
    void deepChain();
};

// The subset column says whether the fast reader must accept the text. False does not mean
// malformed: a document type or carriage returns are well-formed XML that is left to the other
// path, while rows such as "unclosed" are errors.
void TestDomReader::sameTree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("subset");

    QTest::newRow("declaration and namespaces")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use xlink:href=\"#a\"/></svg>")
        << true;
    QTest::newRow("declaration in lower case, single quotes")
        << QStringLiteral("<?xml version='1.0' encoding='utf-8' ?><svg/>") << true;
    QTest::newRow("declaration without encoding") << QStringLiteral("<?xml version=\"1.0\"?><svg/>") << true;
    QTest::newRow("undeclared prefix") << svg("<use xlink:href=\"#a\"/>") << true;
    QTest::newRow("line breaks and tabs in values")
        << svg("<path d=\"M 0 0\n\tL 10 10\" id='a\nb'/>") << true;
    // Both readers must resolve the value of x to the seven characters <&>"'AB, as 65 and
    // hexadecimal 42 are the codes of A and B.
    QTest::newRow("references in values")
        << svg("<text x=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;\">a</text>") << true;
    QTest::newRow("white space between elements, mixed text")
        << svg("\n  <g>\n    <text> a <tspan>b</tspan> c&amp;d </text>\n  </g>\n") << true;
    QTest::newRow("comments, CDATA, instructions")
        << QStringLiteral("<!-- before --><?app data here?><svg><!--in--><style><![CDATA[ .a{fill:red} ]]></style>"
                          "<?app x?></svg><!--after-->\n")
        << true;
    QTest::newRow("text around CDATA and comments")
        << svg("<style>a<![CDATA[b]]>c<!--d-->e</style>") << true;
    // Pairs with the null marks in describe(): both trees must also agree on whether an empty
    // value is null.
    QTest::newRow("empty values")
        << QStringLiteral("<svg id=\"\" class=''><text x=\"\">a</text></svg>") << true;
    QTest::newRow("instruction without data") << QStringLiteral("<svg><?app?></svg>") << false;
    QTest::newRow("non-ASCII text and values") << svg("<text id=\"é\">日本 ü</text>") << true;
    QTest::newRow("spaces around equals, end tag space")
        << QStringLiteral("<svg width = \"1\"\n height\t=\t'2' ><g ></g ></svg >") << true;

    QTest::newRow("document type with entities")
        << QStringLiteral("<!DOCTYPE svg [<!ENTITY a \"b\">]><svg><text>&a;</text></svg>") << false;
    QTest::newRow("carriage returns") << QStringLiteral("<svg>\r\n<path d=\"M0\r0\"/>\r\n</svg>") << false;
    QTest::newRow("standalone") << QStringLiteral("<?xml version=\"1.0\" standalone=\"no\"?><svg/>") << false;
    QTest::newRow("other encoding") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg/>")
                                    << false;
    QTest::newRow("reference to white space") << svg("<text x=\"1&#10;2\">&#32;</text>") << false;
    QTest::newRow("reference beyond the basic plane") << svg("<text>&#x1F600;</text>") << false;
    QTest::newRow("repeated attribute") << svg("<rect x=\"1\" x=\"2\"/>") << false;
    QTest::newRow("unclosed") << QStringLiteral("<svg><g><rect/></svg>") << false;
    QTest::newRow("content after the root") << QStringLiteral("<svg/><svg/>") << false;
    QTest::newRow("text after the root") << QStringLiteral("<svg/>x") << false;
    QTest::newRow("unknown entity") << svg("<text>&nbsp;</text>") << false;
    QTest::newRow("less-than in a value") << svg("<rect id=\"a<b\"/>") << false;
    QTest::newRow("double hyphen in a comment") << svg("<!-- a -- b -->") << false;
    QTest::newRow("empty") << QString() << false;
    // U+FEFF becomes the three bytes EF BB BF in toUtf8(), ahead of the first tag.
    QTest::newRow("byte order mark") << QStringLiteral("\xFEFF<svg/>") << false;
}

// Checks each row three ways: readSubset() and isSubset() must agree with the table, and read()
// must give the result and tree of Qt's parser whether or not the text is in the subset.
void TestDomReader::sameTree()
{
    QFETCH(QString, text);
    QFETCH(bool, subset);
    const QByteArray bytes = text.toUtf8();

    QDomDocument expected;
    const bool parsed = QtCompat::setContent(expected, bytes);

    QDomDocument fast;
    QCOMPARE(DomReader::readSubset(fast, bytes), subset);
    QCOMPARE(DomReader::isSubset(bytes), subset);
    if (subset)
        QVERIFY(streamsWithoutError(bytes));
    QDomDocument read;
    DomWriter::AttributeOrder order;
    bool ordered = false;
    // Compared with what Qt returned, not with true, since some rows are malformed and must fail
    // here too.
    QCOMPARE(DomReader::read(read, bytes, &order, &ordered), parsed);
    // The order is reported as filled for exactly the rows in the subset.
    QCOMPARE(ordered, subset);
    QCOMPARE(described(read), described(expected));
    // After a refusal the tree in fast and the order are not compared; only accepted text makes
    // them meaningful.
    if (subset) {
        QCOMPARE(described(fast), described(expected));
        QCOMPARE(described(order, read), described(DomWriter::AttributeOrder::read(bytes), expected));
    }
}

void TestDomReader::copiesKeepTheirTree_data()
{
    QTest::addColumn<QByteArray>("next");
    QTest::newRow("subset") << QByteArray("<svg><rect/></svg>");
    QTest::newRow("parsed by Qt") << QByteArray("<!DOCTYPE svg><svg><rect/></svg>");
    QTest::newRow("not well-formed") << QByteArray("<svg><rect></svg>");
}

// Copies of a QDomDocument share one tree, so a read that refilled it in place would change the
// copy as well. The rows take the second read through the subset, through Qt's parser and into an
// error.
void TestDomReader::copiesKeepTheirTree()
{
    QFETCH(QByteArray, next);
    QDomDocument dom;
    QVERIFY(DomReader::read(dom, "<svg><g/></svg>"));
    const QDomDocument copy = dom;
    // The result is not checked because the last row fails. Even then dom must hold the rect that
    // was read before the error, and copy must still hold its g.
    DomReader::read(dom, next);
    QCOMPARE(copy.documentElement().firstChildElement().tagName(), QStringLiteral("g"));
    QCOMPARE(dom.documentElement().firstChildElement().tagName(), QStringLiteral("rect"));
}

void TestDomReader::corpus()
{
    QStringList folders{QStringLiteral(TINYSVG_SOURCE_DIR "/examples/shapes")};
    // The corpus folder is optional; without it the test runs on the sample shapes alone.
    if (QDir(corpusFolder()).exists())
        folders.append(corpusFolder());
    int files = 0;
    int fast = 0;
    for (const QString &folder : qAsConst(folders)) {
        QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/reference-frames/")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QDomDocument expected;
            const bool parsed = QtCompat::setContent(expected, bytes);
            QDomDocument read;
            DomWriter::AttributeOrder order;
            bool ordered = false;
            // QVERIFY2 with the path instead of QCOMPARE, so that a failure names the file.
            QVERIFY2(DomReader::read(read, bytes, &order, &ordered) == parsed, qPrintable(path));
            QVERIFY2(described(read) == described(expected), qPrintable(path));
            // isSubset() gives its answer without building a tree, and it must match the path that
            // read() really took.
            QVERIFY2(DomReader::isSubset(bytes) == ordered, qPrintable(path));
            if (ordered) {
                ++fast;
                QVERIFY2(streamsWithoutError(bytes), qPrintable(path));
                QVERIFY2(described(order, read) == described(DomWriter::AttributeOrder::read(bytes), expected),
                         qPrintable(path));
            }
            ++files;
        }
    }
    // Only reported, not checked: files may fall outside the subset without failing the test.
    qInfo("%d files, %d read by the subset", files, fast);
}

void TestDomReader::deepChain()
{
    // Deeper than a recursive reader's stack would take, and read linearly.
    constexpr int Depth = 20000;
    QByteArray text = "<svg>";
    for (int i = 0; i < Depth; ++i)
        text += "<g a=\"1\" b=\"2\">";
    text += "<rect/>";
    for (int i = 0; i < Depth; ++i)
        text += "</g>";
    text += "</svg>";
    QDomDocument dom;
    QVERIFY(DomReader::readSubset(dom, text));
    int depth = 0;
    QDomElement element = dom.documentElement();
    // Goes down in a loop, not through described(), whose recursion would need a stack frame for
    // each of the 20000 levels.
    for (; !element.firstChildElement().isNull(); element = element.firstChildElement())
        ++depth;
    // Each step down counts one: 20000 steps reach the innermost g and one more reaches the rect,
    // so 20001.
    QCOMPARE(depth, Depth + 1);
    QCOMPARE(element.tagName(), QStringLiteral("rect"));
    // The rect's parent is the innermost g, which shows that attributes are still read at the full
    // depth.
    QCOMPARE(element.parentNode().toElement().attribute(QStringLiteral("b")), QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(TestDomReader)
#include "tst_domreader.moc"
