/*
 * Turns a loaded document and its source text into a verdict and a sorted list of diagnostics. The
 * text is parsed a second time into the author's DOM, which keeps what was written, while the
 * document shows what the library made of it; most rules compare the two. diagnostics() runs the
 * rules, choosing between the browser rules and the default-model rules by how the frame model
 * times animations. It has to call readAnimations() before the rules on keys and on animations
 * without effect, because they use the kinds and times stored there. All findings pass through
 * m_findings, which is cleared at the start of a run.
 */
#include "diagnostics/documentrules.h"

#include "attributes/animatableattribute.h"
#include "diagnostics/authorelements.h"
#include "diagnostics/browsertimerules.h"
#include "diagnostics/effectrules.h"
#include "diagnostics/xmlcheck.h"
#include "document/sourcenormaliser.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "model/framemodel.h"
#include "platform/qtcompat.h"

#include <QColor>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace AuthorElements;
using SvgNames::AnimateTag;

namespace {

// Starts at the parent, so a clipPath element is not inside itself, only what it contains at any
// depth. The climb ends when the document node has no parent.
bool insideClipPath(const QDomNode &node)
{
    for (QDomNode n = node.parentNode(); !n.isNull(); n = n.parentNode()) {
        if (n.nodeName() == QLatin1String("clipPath"))
            return true;
    }
    return false;
}

// The outcome of the parse is not passed on: diagnostics() returns on a NotXml verdict before any
// rule reads this tree.
QDomDocument parsed(const QString &text)
{
    QDomDocument author;
    QtCompat::setContent(author, text);
    return author;
}

} // namespace

// The members build on one another: the positions need the parsed author's DOM, the findings need
// the positions, and the default rules keep references to the DOM and the findings. C++
// initialises members in the order of their declaration, so that order must not be changed apart
// from this list.
DocumentRules::DocumentRules(const QString &text, const SvgDocument &document)
    : m_text(text)
    , m_author(parsed(text))
    , m_document(document)
    , m_positions(text, m_author)
    , m_findings(m_positions)
    , m_smilTiming(FrameModel::of(document).timesAnimationsAsSmil())
    , m_defaultRules(m_author, document, m_findings)
{
}

// Tests the causes from the most basic to the most general: broken XML, then a viewBox out of
// range, then a rejection without a cause found here. An accepted document can still get NoViewBox
// when its rectangle is empty.
TinySvgLoadVerdict DocumentRules::verdict(const QString &text, const SvgDocument &document)
{
    if (!document.rendererAccepted()) {
        // Text that is not XML is rejected too; the XML reader says where it
        // breaks. XML that the renderer accepts is XML by the same check
        // (XmlCheck), so a loaded text costs no pass over it.
        const XmlCheck::Error error = XmlCheck::firstError(text);
        // Must come before the viewBox test, since a document that failed to parse has no
        // attributes worth judging.
        if (error.isError())
            return TinySvgLoadVerdict(TinySvgLoadVerdict::NotXml, error.detail());
        // The renderer refuses a viewBox beyond an int; that is the fault to name.
        const QString viewBox = document.firstElement(SvgNames::SvgTag).attribute(SvgNames::ViewBoxAttribute);
        if (!viewBox.isEmpty() && SourceNormaliser::outOfRange(SourceNormaliser::viewBoxSize(viewBox)))
            return TinySvgLoadVerdict(TinySvgLoadVerdict::NoViewBox);
        return TinySvgLoadVerdict(TinySvgLoadVerdict::RejectedByRenderer);
    }
    return document.rect().isEmpty() ? TinySvgLoadVerdict(TinySvgLoadVerdict::NoViewBox) : TinySvgLoadVerdict();
}

// Gives a short name for messages: "rect#box" for a rect with the id box, "rect" without an id,
// and "?" for a node that is null or not an element.
QString DocumentRules::describe(const QDomNode &node)
{
    const QDomElement element = node.toElement();
    if (element.isNull())
        return QStringLiteral("?");
    const QString id = element.attribute(SvgNames::IdAttribute);
    return id.isEmpty() ? element.tagName() : element.tagName() + QLatin1Char('#') + id;
}

// The names are more than message text: checkKeys() and checkAnimatesNothing() compare against
// "colour", "number", "number list" and "adjustable point", so a change of wording here would
// silently switch those rules off.
QString DocumentRules::kindName(const AnimatableAttribute &attribute)
{
    switch (attribute.kind()) {
    case AnimatableAttribute::Kind::AdjustablePoint:
        return QStringLiteral("adjustable point");
    case AnimatableAttribute::Kind::Color:
        return QStringLiteral("colour");
    case AnimatableAttribute::Kind::Float:
        return QStringLiteral("number");
    case AnimatableAttribute::Kind::FloatList:
        return QStringLiteral("number list");
    case AnimatableAttribute::Kind::Text:
        return QStringLiteral("text");
    }
    return QStringLiteral("unknown");
}

// Stores name, kind, times and position for the built attributes, in their order, so that an index
// into m_animations is also an index into the document's attributes.
void DocumentRules::readAnimations()
{
    // The engine builds one attribute per animate element with an
    // attributeName, in document order: the two lists pair up.
    QVector<QDomElement> elements;
    for (const QDomElement &element : elementsOf(m_author, AnimateTag)) {
        if (element.hasAttribute(SvgNames::AttributeNameAttribute))
            elements.append(element);
    }
    const SvgDocument::AttributeList &attributes = m_document.attributes();
    // Cleared first, so that a second call to diagnostics() does not append the same animations
    // again.
    m_animations.clear();
    for (int i = 0; i < attributes.size(); ++i) {
        const AnimatableAttribute &attribute = *attributes.at(i);
        Animation animation;
        animation.attributeName = attribute.name();
        animation.kind = kindName(attribute);
        animation.begin = attribute.begin();
        animation.end = attribute.end();
        animation.element = describe(attribute.element().node(m_document.dom().documentElement()));
        // Pairing by index holds only while both lists have the same length. Otherwise the
        // positions are left out, since a wrong line would mislead more than none.
        if (elements.size() == attributes.size()) {
            const SourcePositions::Position at = m_positions.of(elements.at(i));
            animation.line = at.line;
            animation.column = at.column;
        }
        m_animations.append(animation);
    }
}

// Runs the rules in a fixed order, sorts their findings by position and returns a copy of the
// list.
QList<TinySvgDiagnostic> DocumentRules::diagnostics()
{
    m_findings.clear();
    // A reference into m_findings: what the rules add from here on shows up in this list, which is
    // sorted in place below.
    QList<TinySvgDiagnostic> &diagnostics = m_findings.diagnostics();
    const TinySvgLoadVerdict loaded = verdict(m_text, m_document);
    if (loaded.kind() == TinySvgLoadVerdict::NotXml) {
        // Nothing is loaded: what the rules would find in the part of the tree
        // the DOM parser kept is not drawn either.
        const XmlCheck::Error error = XmlCheck::firstError(m_text);
        // With a known line the column is raised to at least 1; without a line both are 0, the
        // form used for findings about the whole document.
        add(error.line, error.line > 0 ? std::max(1, error.column) : 0, QStringLiteral("not-xml"),
            QStringLiteral("the text is not well-formed XML, so nothing is drawn: %1").arg(error.message));
        return diagnostics;
    }
    const FrameModel &model = FrameModel::of(m_document);
    readAnimations();
    checkPrefixes();
    checkViewBox();
    if (!m_smilTiming)
        m_defaultRules.checkUnplayedElements();
    checkUndrawnConstructs();
    for (const QString &tag : TimedTags) {
        // The library's DOM has the same elements in the same order, with the
        // begins resolved as the engine and the renderer receive them.
        const QVector<QDomElement> authored = elementsOf(m_author, tag);
        const QVector<QDomElement> received = elementsOf(m_document.dom(), tag);
        // The begins are paired by index. If the library's DOM has fewer elements, the author's
        // own element stands in, and its begin is then read as written.
        for (int i = 0; i < authored.size(); ++i) {
            if (tag == AnimateTag)
                checkAnimateAttributes(authored.at(i));
            if (!m_smilTiming)
                m_defaultRules.checkBegin(authored.at(i), i < received.size() ? received.at(i) : authored.at(i));
        }
    }
    if (m_smilTiming)
        BrowserTimeRules::check(m_author, m_findings);
    // The kinds come from the built attributes, which pair with the animate
    // elements that have an attributeName.
    int index = 0;
    // index moves on only for elements that have an attributeName, because the others have no
    // built attribute. An <animate> without one, between two that have it, therefore does not
    // shift the kinds.
    for (const QDomElement &element : elementsOf(m_author, AnimateTag)) {
        if (element.hasAttribute(SvgNames::AttributeNameAttribute) && index < m_animations.size())
            checkKeys(element, m_animations.at(index++).kind);
    }
    if (!m_smilTiming)
        m_defaultRules.checkReferenceCycles(); // SMIL timing resolves cycles itself
    checkAnimatesNothing();
    checkColours();
    if (!model.composesClips())
        m_defaultRules.checkClipPaths(); // clip paths drawn as erasers
    checkPoints();
    if (model.playsConclusion())
        m_defaultRules.checkConclusion();
    if (!m_smilTiming)
        m_defaultRules.suggestBrowserTiming();
    if (!model.restylesComputedStyle())
        checkStyleProperties(); // otherwise the overrides reach style declarations too

    // By line; findings about the whole document (line 0) come last.
    const auto key = [](const TinySvgDiagnostic &d) {
        return std::make_pair(d.line > 0 ? d.line : INT_MAX, d.column);
    };
    // The sort is stable, so findings at the same line and column keep the order in which the
    // rules ran.
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
                     [&key](const TinySvgDiagnostic &a, const TinySvgDiagnostic &b) { return key(a) < key(b); });
    // Why nothing is drawn comes before any detail.
    if (loaded.kind() == TinySvgLoadVerdict::RejectedByRenderer)
        diagnostics.prepend({QStringLiteral("renderer-rejected"), 0, 0,
                             QStringLiteral("Qt's SVG renderer rejects the text: nothing is drawn")});
    // Anything put in front after the sort stays first although its line is 0, which is why the
    // rejection is prepended and not added as a finding.
    return diagnostics;
}

// Reports at most one reason why the rectangle is unusable, and returns early where the later
// steps could not rely on four parts. An origin other than zero is separate and can be reported
// beside a bad size.
void DocumentRules::checkViewBox()
{
    const QDomElement svg = m_author.elementsByTagName(SvgNames::SvgTag).item(0).toElement();
    if (!svg.hasAttribute(SvgNames::ViewBoxAttribute)) {
        // A model that sizes the document by its width and height has a box.
        if (!m_document.rect().isEmpty())
            return;
        add(svg, QStringLiteral("no-viewbox"),
            QStringLiteral("the svg element has no viewBox: the document rectangle is empty and nothing is drawn "
                           "(width and height are not read)"));
        return;
    }
    const QString viewBox = attr(svg, "viewBox");
    const QStringList parts = SourceNormaliser::viewBoxParts(viewBox);
    // Must be settled before the parts are indexed below. "0 0 100" gives three parts and ends
    // here.
    if (parts.size() != 4) {
        add(svg, QStringLiteral("viewbox-separators"),
            QStringLiteral("viewBox \"%1\" does not split into four numbers at spaces and commas (tabs and line "
                           "breaks do not separate here); the document rectangle is %2 x %3")
                .arg(viewBox.simplified())
                .arg(m_document.rect().width())
                .arg(m_document.rect().height()));
        return;
    }
    if (parts.at(0).toDouble() != 0 || parts.at(1).toDouble() != 0)
        add(svg, QStringLiteral("viewbox-origin"),
            QStringLiteral("the viewBox starts at (%1, %2), but the item's bounds and the point coordinates start "
                           "at (0, 0)")
                .arg(parts.at(0), parts.at(1)));
    // Read from the viewBox itself: a text the renderer rejects has no rectangle at all.
    const QSizeF size = SourceNormaliser::viewBoxSize(viewBox);
    // Ten significant digits, because the default of six would show 3000000000 as 3e+09, which is
    // hard to compare with the limit in the message.
    const auto number = [](double value) { return QString::number(value, 'g', 10); };
    // The range is tested before the area, so a size that is both out of range in one direction
    // and empty in the other is reported once, as unusable. isEmpty() covers zero and negative
    // sides alike.
    if (SourceNormaliser::outOfRange(size))
        add(svg, QStringLiteral("unusable-viewbox"),
            QStringLiteral("the viewBox size %1 x %2 is not finite or is above %3, which Qt's renderer cannot "
                           "draw: the document rectangle is empty and nothing is drawn")
                .arg(number(size.width()), number(size.height()), number(SourceNormaliser::MaxViewBoxSide)));
    else if (size.isEmpty())
        add(svg, QStringLiteral("empty-viewbox"), QStringLiteral("the viewBox has no area: nothing is drawn"));
}

// Adds one finding for each entry that XmlCheck returns, and for xlink, whose declaration is well
// known, also the text to add.
void DocumentRules::checkPrefixes()
{
    for (const XmlCheck::UndeclaredPrefix &undeclared : XmlCheck::undeclaredPrefixes(m_author)) {
        QString message = QStringLiteral("the prefix %1 of %2 is not declared: the library reads the name as "
                                         "written, but web browsers refuse the whole document")
                              .arg(undeclared.prefix, undeclared.name);
        if (undeclared.prefix == QLatin1String("xlink"))
            message += QStringLiteral(" (declare xmlns:xlink=\"http://www.w3.org/1999/xlink\" on the svg element)");
        add(undeclared.element, QStringLiteral("undeclared-prefix"), message);
    }
}

void DocumentRules::checkUndrawnConstructs()
{
    // A model that draws effects itself makes the general statements below untrue, so only the
    // uses it cannot draw are listed, and the method ends here.
    if (FrameModel::of(m_document).drawsEffects()) {
        // The frames draw these: a finding for each use they do not draw, as they would draw it.
        for (const EffectRules::Use &use : EffectRules::uses(m_author)) {
            // An empty reason marks a use that is drawn, so it gives no finding.
            if (!use.reason.isEmpty())
                add(use.element, QStringLiteral("not-drawn"), EffectRules::message(use));
        }
        return;
    }
    const struct {
        const char *tag;
        const char *what;
    } undrawn[] = {{"mask", "masks"}, {"pattern", "pattern fills"}, {"marker", "markers"}, {"filter", "filters"}};
    for (const auto &construct : undrawn) {
        for (const QDomElement &element : elementsOf(m_author, QString::fromLatin1(construct.tag)))
            add(element, QStringLiteral("not-drawn"),
                QStringLiteral("<%1> is not drawn: Qt's renderer has no %2, so what refers to it is drawn without it")
                    .arg(QLatin1String(construct.tag), QLatin1String(construct.what)));
    }
}

// The missing attributeName is reported under either timing model, since it leaves no attribute to
// animate. It also ends the checks for this element, which keeps to the precondition of the
// default rules that an attributeName is present.
void DocumentRules::checkAnimateAttributes(const QDomElement &animate)
{
    if (!animate.hasAttribute(SvgNames::AttributeNameAttribute)) {
        add(animate, QStringLiteral("no-attribute-name"), QStringLiteral("<animate> without attributeName is skipped"));
        return;
    }
    // The rest describes how the default model reads the SMIL attributes; the
    // browser model reads them all.
    if (!m_smilTiming)
        m_defaultRules.checkAnimateAttributes(animate);
}

// Tests the keys one at a time against the kind of the attribute and adds a finding for each bad
// one. Only colours and plain numbers are tested; lists and adjustable points are judged by shape
// in checkAnimatesNothing(), and text can hold anything.
void DocumentRules::checkKeys(const QDomElement &animate, const QString &kind)
{
    const QStringList keys = keyTexts(animate);
    for (const QString &key : keys) {
        const QString trimmed = key.trimmed();
        if (trimmed.isEmpty())
            continue; // reported as an empty key or a missing from
        if (kind == QLatin1String("colour") && !QColor::isValidColor(trimmed)) {
            add(animate, QStringLiteral("bad-key"),
                QStringLiteral("key \"%1\" is not a colour; it reads as black").arg(trimmed));
        } else if (kind == QLatin1String("number")) {
            bool ok = false;
            trimmed.toDouble(&ok);
            if (!ok)
                add(animate, QStringLiteral("bad-key"),
                    QStringLiteral("key \"%1\" is not a plain number; it reads as 0").arg(trimmed));
        }
    }
}

// Finds list animations whose keys cannot be interpolated by asking the built attribute for a
// value and seeing whether it comes back empty.
void DocumentRules::checkAnimatesNothing()
{
    const SvgDocument::AttributeList &attributes = m_document.attributes();
    for (int i = 0; i < attributes.size() && i < m_animations.size(); ++i) {
        const Animation &animation = m_animations.at(i);
        const bool listKind = animation.kind == QLatin1String("number list")
            || animation.kind == QLatin1String("adjustable point");
        // An animation that ends at or before its begin has no time at which it plays, so an empty
        // value there would say nothing about the shape of its keys.
        if (!listKind || animation.end <= animation.begin)
            continue;
        // The begin is a moment at which the animation should have a value, so an empty one means
        // that the keys did not fit together.
        if (attributes.at(i)->valueAt(animation.begin).isEmpty())
            add(animation.line, animation.column, QStringLiteral("float-list-shape"),
                QStringLiteral("the keys of %1 on %2 do not share one shape (the same numbers in the same places%3), "
                               "so this animation animates nothing")
                    .arg(animation.attributeName, animation.element,
                         animation.kind == QLatin1String("adjustable point")
                             ? QStringLiteral(", after point references are replaced")
                             : QString()));
    }
}

// Looks up each rgba() of the author's text in the document's bytes: one that is still there was
// not rewritten, one that is gone was rewritten and may have lost its alpha.
void DocumentRules::checkColours()
{
    // Occurrences that normalisation rewrote are gone from the document's
    // bytes; what is left there reaches the renderer as an invalid colour.
    static const QRegularExpression rgba(QStringLiteral("rgba\\s*\\(([^)]*)\\)"));
    // A working copy, because matches are cut out of it as they are accounted for.
    QString normalised = QString::fromUtf8(m_document.source());
    QRegularExpressionMatchIterator it = rgba.globalMatch(m_text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The position comes from the author's text, where the match was made; offsets in the
        // normalised text may have shifted.
        const SourcePositions::Position at = m_positions.atOffset(match.capturedStart());
        const int left = normalised.indexOf(match.captured(0));
        if (left >= 0) {
            // Removing the match pairs occurrences one to one. If the same rgba() is written twice
            // and remains once, only one of the two is reported as not rewritten; without the
            // removal both would be.
            normalised.remove(left, match.capturedLength());
            add(at.line, at.column, QStringLiteral("rgba-not-normalised"),
                QStringLiteral("%1 is not rewritten (only a whole double-quoted attribute value with four parts "
                               "is, and a malformed one stops the rewriting); Qt's renderer does not read rgba")
                    .arg(match.captured(0)));
            continue;
        }
        const QStringList parts = match.captured(1).split(QLatin1Char(','));
        // Only an alpha other than 1 is lost: "rgba(255,0,0,1.0)" gives no finding,
        // "rgba(255,0,0,0.5)" gives one. An alpha that is no number reads as 0 here and is
        // reported too.
        if (parts.size() == 4 && parts.at(3).trimmed().toDouble() != 1.0)
            add(at.line, at.column, QStringLiteral("rgba-alpha"),
                QStringLiteral("%1 is rewritten as an opaque colour: its alpha %2 is dropped (use an opacity "
                               "attribute)")
                    .arg(match.captured(0), parts.at(3).trimmed()));
    }
}

// Works in three steps: the points the library collected, the definitions in the author's text,
// and the references to them in the attributes of the other elements.
void DocumentRules::checkPoints()
{
    // The points whose references the library replaces: the ones it collected.
    QSet<QString> complete;
    // The ids are read from the library's own collection and not worked out again from the
    // author's text, so this rule follows the library's idea of a complete point.
    const QDomElement root = m_document.dom().documentElement();
    for (const auto &point : m_document.adjustablePoints())
        complete.insert(point->node(root).toElement().attribute(SvgNames::IdAttribute));
    for (const QDomElement &point : elementsOf(m_author, AdjustablePointTag)) {
        const QString id = attr(point, "id");
        QStringList missing;
        for (const char *name : {"id", "posX", "posY"}) {
            // An attribute that is absent and one that is empty count the same, and all the
            // missing names go into one finding per point.
            if (attr(point, name).isEmpty())
                missing.append(QString::fromLatin1(name));
        }
        if (!missing.isEmpty())
            add(point, QStringLiteral("incomplete-point"),
                QStringLiteral("adjustablePoint%1 has no %2: references to it are not replaced%3")
                    .arg(id.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(id),
                         missing.join(QLatin1String(", ")),
                         id.isEmpty() ? QStringLiteral(" and the host cannot move it") : QString()));
        // Empty values are passed over, as an empty posX or posY has already been reported as
        // missing and the limits may be left out.
        for (const char *name : {"minX", "maxX", "minY", "maxY", "posX", "posY"}) {
            const QString value = attr(point, name);
            bool ok = false;
            value.toDouble(&ok);
            if (!value.isEmpty() && !ok)
                add(point, QStringLiteral("point-number"),
                    QStringLiteral("%1=\"%2\" is not a number and reads as 0").arg(QString::fromLatin1(name), value));
        }
    }

    // References live in attribute values (geometry and animation keys). At
    // each ".posX" / ".posY" the library replaces the longest complete point
    // id that ends right before it ("Lp1.posX" with point p1 is p1's x), so a
    // reference stays as text only when no complete point id ends there.
    static const QRegularExpression reference(QStringLiteral("([\\w:.\\-]*)\\.pos[XY]"));
    // The collected elements include the points themselves, whose attributes define positions and
    // are not searched for references.
    QVector<QDomElement> elements;
    allElements(m_author, elements);
    for (const QDomElement &element : qAsConst(elements)) {
        if (element.tagName() == AdjustablePointTag)
            continue;
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.size(); ++i) {
            const QString value = attributes.item(i).nodeValue();
            QRegularExpressionMatchIterator it = reference.globalMatch(value);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                // Takes the value from its very start up to the end of the captured name, not the
                // captured name alone, so an id is still found when it contains a character that
                // the pattern does not allow. In "M0 Lp1.posX" this is "M0 Lp1", which ends with
                // p1.
                const QtCompat::StringRef before = QtCompat::midRef(value, 0, match.capturedEnd(1));
                const bool replaced = std::any_of(complete.cbegin(), complete.cend(),
                                                  [&before](const QString &id) { return before.endsWith(id); });
                if (!replaced)
                    add(element, QStringLiteral("unknown-point"),
                        QStringLiteral("\"%1\" in %2 refers to no complete adjustablePoint and stays as text")
                            .arg(match.captured(0), attributes.item(i).nodeName()));
            }
        }
    }
}

// Reports the style declarations that the host cannot override, one finding per declaration. It is
// left out for models that restyle the computed style.
void DocumentRules::checkStyleProperties()
{
    // The start of the text or a semicolon must come before the name and a colon after it, so only
    // whole property names match. In "fill-opacity:0.5" the alternative fill fails at the missing
    // colon, and fill-opacity is then found.
    static const QRegularExpression property(
        QStringLiteral("(?:^|;)\\s*(fill|stroke|fill-opacity|stroke-opacity|stroke-width)\\s*:"));
    QVector<QDomElement> elements;
    allElements(m_author, elements);
    for (const QDomElement &element : qAsConst(elements)) {
        // Shapes within a clipPath are passed over, so their fill and stroke declarations give no
        // finding.
        if (insideClipPath(element))
            continue;
        // One style can match several times: "fill:red;stroke:blue" gives a finding for fill and
        // another for stroke, both at the same element.
        QRegularExpressionMatchIterator it = property.globalMatch(attr(element, "style"));
        while (it.hasNext())
            add(element, QStringLiteral("style-property"),
                QStringLiteral("%1 in the style attribute of %2 cannot be overridden by the host: write it as a %1 "
                               "attribute")
                    .arg(it.next().captured(1), describe(element)));
    }
}
