/*
 * Loads one small shape and checks how its two revision numbers react: separate loads differ in
 * both, moving a point changes only the general one, and a style edit changes both. A second test
 * renders a frame before and after a style edit to see that the new value shows. Style attributes
 * are registered in a StyleState first, and the edits then get that same state.
 */
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "dom/svgnames.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include "rendering.h"

#include <QtTest>

// The revisions that later stages key what they keep on: a change of the
// source must show, a point move must leave the structure's revision.
class TestDocumentRevision : public QObject
{
    Q_OBJECT

private slots:
    void editsChangeTheRevision();
    void framesFollowTheRevision();
};

namespace {

const QString Shape = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                                     R"(<adjustablePoint id="p" posX="4" posY="5"/>)"
                                     R"(<rect width="p.posX" height="10" fill="red"/></svg>)");

} // namespace

void TestDocumentRevision::editsChangeTheRevision()
{
    SvgDocument document = DocumentLoader::load(Shape);
    const SvgDocument other = DocumentLoader::load(Shape);
    QVERIFY(document.revision() != other.revision());
    QVERIFY(document.structureRevision() != other.structureRevision());

    StyleState style;
    // Registered before the starting revisions are read, so the comparisons below see the edits
    // alone.
    StyleRegistry::registerStyleAttributes(document, style,
                                           {QStringLiteral("fill"), SvgNames::PosXAttribute, SvgNames::PosYAttribute});
    const quint64 loaded = document.revision();
    const quint64 structure = document.structureRevision();
    QCOMPARE(document.revision(), loaded); // reading changes nothing

    StyleRegistry::moveAdjustablePoint(document, style, QStringLiteral("p"), QStringLiteral("7"), QStringLiteral("5"));
    QVERIFY(document.revision() != loaded);
    QCOMPARE(document.structureRevision(), structure);

    // A fresh starting point: the move has already left loaded behind, so comparing with that
    // would pass even if the colour edit changed nothing.
    const quint64 moved = document.revision();
    StyleRegistry::setStyleAttribute(document, style, QStringLiteral("fill"), QStringLiteral("blue"), QString());
    QVERIFY(document.revision() != moved);
    QVERIFY(document.structureRevision() != structure);
}

void TestDocumentRevision::framesFollowTheRevision()
{
    SvgDocument document = DocumentLoader::load(Shape);
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, {QStringLiteral("fill")});
    // Rendering before the edit matters: a frame kept from here would still be red below.
    QVERIFY(TestRendering::frameAt(document, 0).contains("fill=\"red\""));
    StyleRegistry::setStyleAttribute(document, style, QStringLiteral("fill"), QStringLiteral("blue"), QString());
    const QByteArray frame = TestRendering::frameAt(document, 0);
    QVERIFY(frame.contains("fill=\"blue\""));
    // The width is the expression p.posX, and posX is 4.
    QVERIFY(frame.contains("width=\"4\""));
}

QTEST_MAIN(TestDocumentRevision)
#include "tst_documentrevision.moc"
