// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMEANALYSIS_H
#define TINYSVG_FRAMEANALYSIS_H

#include "platform/qtcompat.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>

#include <limits>
#include <utility>

/*!
    The decisions of FrameSanitizer: which elements of a frame the renderer
    cannot draw safely. Elements are added in document order with the
    attributes that matter; analyse() then marks faults.

    The analysis runs twice when a frame needs mending: on the streaming pass
    (or on the frame's parse, FrameSanitizer::sanitizeFromParse()), to decide
    that it does, and on the DOM that is then rewritten, whose elements it
    marks. See FrameSanitizer for the faults and the decisions.
*/
class FrameAnalysis
{
public:
    using Attributes = QVector<std::pair<QString, QString>>;

    enum class Fault {
        None,
        UnsafeImage,
        UseCycle,
        UseBudget,
        Transform,
        AnimationValues,
        AnimationCycles,
    };

    //! What the analysis knows of one element.
    struct Element
    {
        int parent = -1;
        QString name; //!< qualified name, as the renderer matches it
        QString local; //!< name without prefix
        QStringList ids; //!< "id" and "xml:id"
        QString useReference; //!< the id a use refers to, as the renderer takes it
        bool isUse = false;
        bool nestedSvg = false; //!< an svg element inside the root: becomes a g
        QTransform transform; //!< own static transform (a nested svg's with its viewport)
        QString nestedSvgTransform; //!< transform text that places a nested svg's content
        double animationSlack = 1; //!< bound on the matrix entries its animations produce
        Fault fault = Fault::None;
    };

    //! Analyses a frame drawn at document time \a time (ms).
    explicit FrameAnalysis(int time);

    //! The value of the attribute \a name among \a attributes, empty when absent.
    static QString attributeValue(const Attributes &attributes, const char *name);

    //! Adds the next element in document order; \a parent indexes an earlier one, -1 for the root.
    void addElement(int parent, const QString &name, const Attributes &attributes);
    //! Adds the text of a style element.
    void addStyleSheet(const QString &css);

    //! Decides every fault; true when the frame needs rewriting.
    bool analyse();

    /*!
        For a frame that differs from the analysed one only in the transform
        attributes of some elements: gives element \a index the transform
        attribute \a text, as addElement() would have read it.
    */
    void setTransform(int index, const QString &text);
    //! Decides the transform faults again after setTransform(); true when
    //! the frame now needs rewriting (then sanitise it as a whole).
    bool recheckTransforms();
    /*!
        Lets go of what only analyse() reads (the elements' names, ids and
        references) for an analysis kept to check transforms again: then
        only setTransform() and recheckTransforms() may be called.
    */
    void keepTransformChecksOnly();

    const QVector<Element> &elements() const { return m_elements; }
    //! Times before this one get the same verdict for the same text: the
    //! earliest time at which a renderer animation runs too many cycles.
    int verdictUntil() const { return m_verdictUntil; }

    /*!
        Whether the analysis reads attribute \a attribute of an element named
        \a local: ids, transform and style of every element, and what decides
        the faults of uses (the reference), images (the reference), nested
        svg elements (the viewport) and renderer animations (values and
        timing). Frames that differ only in other attributes get the same verdict.
    */
    static bool isReadAttribute(const QtCompat::StringRef &local, const QtCompat::StringRef &attribute);
    //! Whether it reads more of elements named \a local than ids, transform
    //! and style (uses, images, nested svg elements, renderer animations).
    static bool readsEveryAttribute(const QtCompat::StringRef &local);
    static const char *faultText(Fault fault);

private:
    void findUseCycles();
    void enforceUseBudget();
    void checkTransforms();
    const QVector<int> &useTargets(int use) const { return m_targets.at(use); }
    QVector<int> findUseTargets(int use) const;

    int m_time;
    int m_verdictUntil = std::numeric_limits<int>::max();
    QVector<Element> m_elements;
    QHash<QString, QVector<int>> m_ids; //!< id -> elements carrying it, in document order
    QStringList m_styleSheetTransforms;
    //! Of the elements whose style attribute sets transforms, the largest one
    QHash<int, QTransform> m_styleTransforms;
    QVector<QVector<int>> m_children;
    QVector<QVector<int>> m_targets; //!< per use element, the elements it may draw
};

#endif // TINYSVG_FRAMEANALYSIS_H
