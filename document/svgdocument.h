// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_SVGDOCUMENT_H
#define TINYSVG_SVGDOCUMENT_H

#include "document/browsercomposer.h"
#include "dom/domwriter.h"
#include "dom/svgnames.h"

#include <tinysvg/timingmodel.h>

#include <QByteArray>
#include <QDomDocument>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class AdjustableAttribute;
class AnimatableAttribute;
class DocumentTiming;
class SvgElement;

//! Element name and coordinate attributes of the adjustable points that shapes declare.
using SvgNames::AdjustablePointTag;
using SvgNames::PosXAttribute;
using SvgNames::PosYAttribute;

/*!
    The parsed and prepared form of one SVG text.

    The document keeps three views of its content side by side:
    \list
    \li \c source, the working UTF-8 bytes. Between steps this is the state;
    \li \c dom, parsed from \c source once per change of the source text
        (reloadDom() parses only when the source changed otherwise than
        through the DOM) and written back with saveDom(), or, for edits of
        values, once when the source is next read (markDomChanged());
    \li indexes (animated attributes, \c use references, adjustable points)
        that find their elements again by
        SvgElement path, never by a node handle kept across steps.
    \endlist

    The constructor runs the whole load pipeline, asking the timing model
    (DocumentTiming) at the steps where the models differ:
    \code
        text -> [normalisesColours] fixRgbaColors
             -> [has <adjustablePoint>] collectAdjustablePoints   (the one parse)
             -> [resolvesBegins, has <animate>] fixConditionalTiming
             -> renderer validity check of the text with references replaced
             -> readViewBox, timing.readTimeline (durations, animated attributes)
             -> collectUseReferences, timing.conclusionDuration, fixDefsVisibility
             -> bindAdjustablePoints, timing.endingRendererAnimations
    \endcode
    Text that the renderer rejects still yields a document: its rectangle is
    null, so it draws nothing, and its timing is left as written.

    Stages live in classes of their own (SourceNormaliser, ConditionalTiming,
    AnimationParser, StructuralRewriter) that read the document through its
    public interface and return what they find (the animated attributes, the
    use index, the conclusion), or edit its working DOM (workingDom(), then
    saveDom()); none reaches its members. What a host restyles is kept
    outside, in a StyleState (styling/), edited the same way. The document
    composes no frames: its timing model does (FrameModel::frames(),
    model/), and FrameRenderer (rendering/) draws them. Documents are
    created on the heap, shared through std::shared_ptr and never copied.
    GUI thread only.
*/
class RendererProbe;

class SvgDocument
{
public:
    using AttributeList = QVector<std::shared_ptr<AnimatableAttribute>>;
    using ElementList = QVector<std::shared_ptr<SvgElement>>;
    using UseIndex = QMap<QString, ElementList>;

    //! Loads \a text, asking Qt's renderer through \a renderer, timed by
    //! \a timing (which outlives the document). DocumentLoader loads a
    //! text with Qt's renderer's check and the frame model of a TimingModel.
    SvgDocument(const QString &text, const RendererProbe &renderer, const DocumentTiming &timing);
    ~SvgDocument();

    SvgDocument(const SvgDocument &) = delete;
    SvgDocument &operator=(const SvgDocument &) = delete;

    //! Animation length in ms: the renderer's own, or the latest end of the parsed animations.
    int duration() const { return m_duration; }
    //! \c duration minus the begin of the animation with id "CONCLUSION"; 0 when none.
    int conclusionDuration() const { return m_conclusionDuration; }
    //! (0, 0, view-box width, view-box height); null without viewBox or for rejected text.
    QRectF rect() const { return m_rect; }
    bool hasAnimation() const { return m_hasAnimation; }
    //! Qt's renderer accepted the text on load (false: nothing is drawn).
    bool rendererAccepted() const { return m_rendererAccepted; }
    TimingModel timingModel() const;
    //! What the load asked of the timing model, and what frames ask of it.
    const DocumentTiming &timing() const { return *m_timing; }
    /*!
        The browser model's composer, read from the current source (rebuilt
        after each change of it); null in the default model.
    */
    const BrowserComposer *browserComposer() const;
    bool hasClipPath() const { return m_hasClipPath; }

    //! Elements of the current working DOM with the tag name \a tag.
    QDomNodeList elementsByTagName(const QString &tag) const;
    //! The first of them in document order, found without listing the others; null when none.
    QDomElement firstElement(const QString &tag) const;
    /*!
        Whether the load rewrote colour values of the text (rgba() colours):
        the working DOM's values then differ from those the text wrote.
    */
    bool normalisedColours() const { return m_coloursNormalised; }

    //! Re-parses the working DOM from the source bytes, unless it was parsed
    //! from or saved to them since they last changed, or holds edits not yet
    //! written (markDomChanged()): then it is ahead of them already.
    void reloadDom();
    //! What releaseDom() does with edits not yet written.
    enum class PendingEdits {
        Write, //!< writes them, and lets the DOM go
        Keep, //!< keeps the DOM that holds them
    };
    /*!
        Lets the working DOM go: the next step that reads it (dom(),
        workingDom(), an edit, a point move) parses the source again. For a
        document that is only played, which then holds its text but no tree.
        False where the DOM is kept, holding edits that \a pending keeps.
    */
    bool releaseDom(PendingEdits pending = PendingEdits::Write);
    //! A deep copy of the working DOM: a parse of the source while the DOM is let go.
    QDomDocument domCopy() const;
    //! Writes the working DOM over the source bytes (indent 1, attributes in
    //! the source's order: the same bytes in every process).
    void saveDom();
    /*!
        Records that the working DOM was edited in attribute values only: the
        source is written from it when it is next read (source(), a frame, the
        clip document), so that several edits in a row cost one serialisation.
        The bytes are those that saveDom() after each edit would have left.
    */
    void markDomChanged()
    {
        m_domChanged = true;
        m_structureChanged = true;
    }
    /*!
        Records that the working DOM was edited in the adjustable points'
        coordinates alone (posX and posY of adjustablePoint elements), as
        markDomChanged() records other edits: structureSource() stays as it
        was, and pointMoves() counts one more.
    */
    void markPointsMoved()
    {
        m_domChanged = true;
        ++m_pointMoves;
    }
    //! How often markPointsMoved() was called.
    int pointMoves() const { return m_pointMoves; }
    /*!
        The source as it stood after the last edit other than a point move:
        the current source, but while only points move it is kept as it was
        and nothing is written. The frames of the document then differ from
        those of that text only in the points' coordinates and wherever
        references carry them. Compared by identity (isSharedWith), as
        source() is by the stages that keep what they made of it.
    */
    const QByteArray &structureSource() const;

    /*!
        A number that changes whenever the source does (after the pending
        edits are written): the key under which later stages keep what they
        made of the source. Numbers are unique in the process, so that a
        stage given another document sees a change too.
    */
    quint64 revision() const
    {
        writePendingEdits();
        return m_revision;
    }
    //! The same for structureSource(): it stays while only points move.
    quint64 structureRevision() const
    {
        structureSource();
        return m_structureRevision;
    }

    //! Parses of source text into a DOM since the document was created (the
    //! load's own included), and serialisations of the working DOM into the
    //! source. For tests and benchmarks.
    int domParses() const { return m_domParses; }
    int serialisations() const { return m_serialisations; }

    //! The indentation with which \a dom is saved: 1, or -1 (none) for trees too deep to indent.
    static int savedIndent(const QDomDocument &dom);

    //! Replaces every "id.posX" / "id.posY" reference in \a bytes by the point's coordinate.
    void substituteAdjustablePoints(QByteArray &bytes) const;
    //! \a bytes with the points' references replaced.
    QByteArray substituted(QByteArray bytes) const;
    //! Rebuilds the point-driven animations from the current point positions.
    void bindAdjustablePoints();

    //! A SMIL clock value of the supported subset in ms (ClockValue::parse()).
    static int parseClockValue(const QString &text);

    // Read access to the working state, for the item, tools and tests.
    //! The current source bytes, the working DOM's pending edits written first.
    const QByteArray &source() const
    {
        writePendingEdits();
        return m_source;
    }
    const QDomDocument &dom() const
    {
        restoreDom();
        return m_dom;
    }
    //! The order of every element's attributes in source(): the order last
    //! written, or read from the text once when it was not written here.
    //! Kept for the next read while the working DOM is held, read anew while it is let go.
    DomWriter::AttributeOrder sourceAttributeOrder() const;
    /*!
        The working DOM, for steps that edit it (style overrides, point
        moves): as the last step left it, not re-parsed. saveDom() writes the
        edits over the source.
    */
    QDomDocument &workingDom()
    {
        restoreDom();
        return m_dom;
    }
    const AttributeList &attributes() const { return m_attributes; }
    const UseIndex &useIndex() const { return m_useIndex; }
    const ElementList &adjustablePoints() const { return m_adjustablePoints; }
    //! The renderer's own animation length (animateColor, animateTransform), in ms.
    int rendererDuration() const { return m_rendererDuration; }

    //! An animation that Qt's renderer plays and that ends without freezing:
    //! its element, tag and end in ms.
    struct EndingRendererAnimation
    {
        std::shared_ptr<SvgElement> element;
        QString tag;
        double end;
    };
    //! The renderer animations that end, found when the document was loaded
    //! (the default timing model; none in the browser model).
    const QVector<EndingRendererAnimation> &endingRendererAnimations() const { return m_endingRendererAnimations; }

private:
    // Load steps, in the order in which the constructor calls them.
    void fixRgbaColors(QByteArray &bytes);
    QRectF readViewBox(const DocumentTiming &timing);
    void collectAdjustablePoints();
    void collectUseReferences();
    void fixDefsVisibility();

    //! Serialises the working DOM over the source when it holds edits not yet written.
    void writePendingEdits() const
    {
        if (m_domChanged)
            writeDom();
    }
    void writeDom() const;
    //! Parses the working DOM from the source bytes.
    void parseDom() const;
    //! A parse of the source bytes, the working DOM left as it is; \a parsed
    //! (may be null) tells whether the text parsed to its end.
    QDomDocument parsedSource(bool *parsed = nullptr) const;
    //! Parses the working DOM again if releaseDom() let it go.
    void restoreDom() const
    {
        if (m_domReleased)
            parseDom();
    }
    //! Binds the point-driven animations to the key texts of the working
    //! DOM with their references replaced. False, binding nothing, where
    //! that could read otherwise than the substituted text would (see
    //! bindAdjustablePoints()).
    bool bindFromKeyTexts(const QVector<AnimatableAttribute *> &bound);

    // The source is written lazily from the DOM (markDomChanged()), also by
    // const readers: the members that writing touches are mutable.
    const DocumentTiming *m_timing;
    mutable QByteArray m_source;
    mutable QDomDocument m_dom; //!< parsed again on demand after releaseDom()
    mutable bool m_domReleased = false;
    mutable QByteArray m_domSource; //!< the source m_dom was parsed from or saved to
    mutable bool m_domChanged = false; //!< m_dom holds edits that m_source lacks
    //! Of those edits, some are not point moves (markDomChanged(), saveDom()).
    mutable bool m_structureChanged = false;
    int m_pointMoves = 0;
    //! structureSource(), and the source it stands for (m_source, unless
    //! something other than a point move replaced that since).
    mutable QByteArray m_structureSource;
    mutable QByteArray m_structureOf;
    //! m_dom reads, attribute by attribute, as the text it came from with
    //! references replaced would: it parsed completely from text without
    //! character or entity references, or was written by saveDom() since.
    mutable bool m_domPlain = false;
    //! A parse of m_domSource without namespace processing gives m_dom: it
    //! parsed completely from that text, or was written to it by writeDom()
    //! (the writer writes every node and value as the parser reads it back).
    mutable bool m_domReadsAsSource = false;
    //! DomReader's fast path parsed m_dom from m_domSource (not set for a written DOM).
    mutable bool m_domOfSubset = false;
    //! revision() and structureRevision(): drawn from one process-wide count
    //! whenever m_source or m_structureSource is replaced.
    mutable quint64 m_revision = 0;
    mutable quint64 m_structureRevision = 0;
    mutable int m_domParses = 0;
    mutable int m_serialisations = 0;
    QRectF m_rect;
    int m_duration = 0;
    int m_conclusionDuration = 0;
    bool m_hasAnimation = false;
    bool m_rendererAccepted = false;
    bool m_hasClipPath = false;
    bool m_coloursNormalised = false;
    AttributeList m_attributes;
    UseIndex m_useIndex;
    ElementList m_adjustablePoints;
    int m_rendererDuration = 0;
    // The attribute order that saveDom() follows, and the source it describes.
    mutable DomWriter::AttributeOrder m_attributeOrder;
    mutable QByteArray m_attributeOrderSource;

    QVector<EndingRendererAnimation> m_endingRendererAnimations;

    // The browser model: the composer of m_browserSource.
    //! The points' ids and coordinates that substituteAdjustablePoints() replaces, read once per source.
    struct PointTable;
    mutable std::unique_ptr<PointTable> m_pointTable;
    //! The key texts of the point-driven animations, their references in them.
    struct BindingKeys;
    std::unique_ptr<BindingKeys> m_bindingKeys;
    mutable std::unique_ptr<BrowserComposer> m_browser;
    mutable quint64 m_browserRevision = 0; //!< the revision m_browser was read from
};

#endif // TINYSVG_SVGDOCUMENT_H
