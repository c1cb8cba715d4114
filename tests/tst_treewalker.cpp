#include "dom/svgelement.h"
#include "dom/treewalker.h"

#include <QDomDocument>
#include <QDomElement>
#include <QThread>
#include <QtTest>

#include <memory>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestTreeWalker : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void flagsMatchTheClimbingLocator();
    void parentLocator();
    void elementsAndParents();
    void deepTreeOnSmallStack();
};

namespace {

// Nodes named by kind: element names, "#text", "#comment".
const char *const Tree = R"(<svg><a><b>t<c/></b><!--x--></a><d><e/></d></svg>)";

// Every flag set somewhere, and cleared again for siblings of the nodes that set it.
const char *const Flagged = R"(<svg>
  <defs><g visibility="hidden"><rect/><clipPath><circle/></clipPath></g><path/></defs>
  <!--c--><g><clipPath visibility="visible"><rect/></clipPath><use/></g>
  <defs visibility="hidden"/><ellipse/>
</svg>)";

QStringList walkedNames(const QDomNode &start, const QString &skipped = QString())
{
    QStringList names;
    for (TreeWalker walk(start); !walk.atEnd(); walk.next()) {
        names.append(walk.node().nodeName());
        if (walk.node().nodeName() == skipped)
            walk.skipChildren();
    }
    return names;
}

// Depth far beyond what a walk recursing per level could take on a small stack.
const int Depth = 20000;

} // namespace

void TestTreeWalker::order_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("whole tree, every node kind")
        << QStringLiteral("svg") << QString() << QStringList{"svg", "a", "b", "#text", "c", "#comment", "d", "e"};
    QTest::newRow("stops at the subtree's end") << QStringLiteral("b") << QString() << QStringList{"b", "#text", "c"};
    QTest::newRow("last subtree") << QStringLiteral("d") << QString() << QStringList{"d", "e"};
    QTest::newRow("leaf") << QStringLiteral("c") << QString() << QStringList{"c"};
    QTest::newRow("skipped subtree, walk goes on after it")
        << QStringLiteral("svg") << QStringLiteral("b") << QStringList{"svg", "a", "b", "#comment", "d", "e"};
    QTest::newRow("skipped last subtree climbs out") << QStringLiteral("svg") << QStringLiteral("d")
                                                    << QStringList{"svg", "a", "b", "#text", "c", "#comment", "d"};
    QTest::newRow("skipped root") << QStringLiteral("svg") << QStringLiteral("svg") << QStringList{"svg"};
    QTest::newRow("null root") << QStringLiteral("none") << QString() << QStringList();
}

void TestTreeWalker::order()
{
    QFETCH(QString, start);
    QFETCH(QString, skipped);
    QFETCH(QStringList, names);
    QDomDocument dom;
    QVERIFY(dom.setContent(QByteArray(Tree)));
    const QDomNode node = dom.elementsByTagName(start).item(0);
    QCOMPARE(walkedNames(node, skipped), names);
    if (skipped.isEmpty()) {
        QStringList listed;
        for (const QDomNode &each : TreeWalker::nodes(node))
            listed.append(each.nodeName());
        QCOMPARE(listed, names);
    }
}

void TestTreeWalker::flagsMatchTheClimbingLocator()
{
    QDomDocument dom;
    QVERIFY(dom.setContent(QByteArray(Flagged)));
    const QDomElement root = dom.documentElement();
    int inClipPath = 0;
    int visited = 0;
    for (TreeWalker walk(root); !walk.atEnd(); walk.next()) {
        ++visited;
        const SvgElement expected(walk.node(), root);
        const SvgElement located = walk.element();
        QCOMPARE(walk.path(), expected.path());
        QCOMPARE(walk.depth(), expected.path().size());
        QCOMPARE(located.pathKey(), expected.pathKey());
        QCOMPARE(walk.underVisibility(), expected.underVisibility());
        QCOMPARE(walk.inDefs(), expected.inDefs());
        QCOMPARE(located.underVisibility(), expected.underVisibility());
        QCOMPARE(located.inDefs(), expected.inDefs());
        QCOMPARE(located.node(root), walk.node());
        bool expectedInClipPath = false;
        for (QDomNode up = walk.node().parentNode(); !up.isNull(); up = up.parentNode())
            expectedInClipPath = expectedInClipPath || up.nodeName() == QLatin1String("clipPath");
        QCOMPARE(walk.inClipPath(), expectedInClipPath);
        inClipPath += walk.inClipPath() ? 1 : 0;
    }
    QCOMPARE(visited, TreeWalker::nodes(root).size());
    // circle and the rect of the second clip path: the flags do not leak to siblings.
    QCOMPARE(inClipPath, 2);
}

void TestTreeWalker::parentLocator()
{
    QDomDocument dom;
    QVERIFY(dom.setContent(QByteArray(Flagged)));
    const QDomElement root = dom.documentElement();
    for (TreeWalker walk(root); !walk.atEnd(); walk.next()) {
        const SvgElement parent = walk.parentElement();
        const QDomNode expectedNode = walk.depth() == 0 ? QDomNode(root) : walk.node().parentNode();
        const SvgElement expected(expectedNode, root);
        QCOMPARE(parent.path(), expected.path());
        QCOMPARE(parent.underVisibility(), expected.underVisibility());
        QCOMPARE(parent.inDefs(), expected.inDefs());
        QCOMPARE(parent.node(root), expectedNode);
    }
}

void TestTreeWalker::elementsAndParents()
{
    QDomDocument dom;
    QVERIFY(dom.setContent(QByteArray(Tree)));
    QVector<int> parents;
    const QVector<QDomElement> elements = TreeWalker::elements(dom.documentElement(), &parents);
    QStringList names;
    for (const QDomElement &element : elements)
        names.append(element.tagName());
    QCOMPARE(names, (QStringList{"svg", "a", "b", "c", "d", "e"}));
    QCOMPARE(parents, (QVector<int>{-1, 0, 1, 2, 0, 4}));
    // From the document node: the same elements, the document element first.
    QCOMPARE(TreeWalker::elements(dom), elements);
}

void TestTreeWalker::deepTreeOnSmallStack()
{
    QString text;
    for (int i = 0; i < Depth; ++i)
        text += QStringLiteral("<g>");
    text += QStringLiteral("<rect/>");
    for (int i = 0; i < Depth; ++i)
        text += QStringLiteral("</g>");
    QDomDocument dom;
    QVERIFY(dom.setContent(QStringLiteral("<svg>") + text + QStringLiteral("</svg>")));
    QVector<QDomNode> list;
    QVector<QDomElement> elements;
    QVector<int> parents;
    int deepest = 0;
    // 64 KiB of stack: a recursion per level would need megabytes.
    std::unique_ptr<QThread> walker(QThread::create([&] {
        list = TreeWalker::nodes(dom.documentElement());
        elements = TreeWalker::elements(dom.documentElement(), &parents);
        for (TreeWalker walk(dom.documentElement()); !walk.atEnd(); walk.next())
            deepest = std::max(deepest, walk.depth());
    }));
    walker->setStackSize(64 * 1024);
    walker->start();
    QVERIFY(walker->wait(60000));
    QCOMPARE(list.size(), 1 + Depth + 1);
    QCOMPARE(list.last().nodeName(), QStringLiteral("rect"));
    QCOMPARE(list.at(Depth).parentNode(), list.at(Depth - 1));
    QCOMPARE(elements.size(), list.size());
    QCOMPARE(parents.last(), Depth);
    QCOMPARE(deepest, Depth + 1);
}

QTEST_GUILESS_MAIN(TestTreeWalker)
#include "tst_treewalker.moc"
