// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_OVERRIDEREACH_H
#define TINYSVG_OVERRIDEREACH_H

#include <QDomElement>
#include <QMultiHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class StyleState;
class SvgDocument;
class SvgElement;

/*!
    What each of the host's five style overrides (fill colour, outline colour,
    their opacities, outline width) reaches in a document, and where an
    animation writes over what it reaches:

    \code
        <rect fill="currentColor"/>               fill colour: reaches nothing
        <rect style="stroke:#00f"/>               outline colour: reaches nothing
        <circle fill="#f00">                      fill colour: reaches circle, but
          <animate attributeName="fill" values="#f00;#0f0" begin="1s" dur="2s"/>
        </circle>                                 the animation hides it from 1000 to 3000 ms
    \endcode

    The occurrences are the ones the item writes: they are found by the
    style registry, with the occurrence rule of the document's timing model,
    so the analysis follows that rule wherever it goes. A fill override also
    reaches the stops of the linear gradients that follow the fill colour.
    In the browser model they are the painting elements whose computed value
    the override replaces, and countRoutes() tells by which route each came
    by that value (attribute, style, sheet, inherited, initial, currentColor).
    Where an override reaches nothing, the forms in which the document writes
    the attribute all the same are named (paint keywords, style attributes,
    style sheets, animations), outside clip paths and elements whose id keeps
    the attribute (a retain marker): those are the author's choice.

    The animations that hide an occurrence are the ones that the model plays
    on that attribute of that element: in the default model the engine's
    animate elements and the renderer's animateColor, in the browser model
    every animation element.
*/
class OverrideReach
{
public:
    //! One override, by the attribute it writes.
    struct Override {
        QString name; //!< fill, stroke, fill-opacity, stroke-opacity, stroke-width
        int occurrences = 0; //!< attributes it writes (for fill, gradient stops too)
        //! When it reaches nothing: how the attribute is written where it cannot
        //! reach ("currentColor on 2 elements", "animated by 1 animation").
        QStringList unreached;
        //! Browser model: the painted elements it reaches (a use is not one),
        //! and how many by each route ("currentColor", "sheet", ...), in the
        //! order of BrowserRestyle::Route.
        int painted = 0;
        QVector<QPair<QString, int>> routes;
    };

    //! One interval in which an animation holds an occurrence's attribute.
    struct Span {
        bool timed = false; //!< begin and end are known (the default model)
        int begin = 0; //!< ms
        int end = 0; //!< ms; begin when it never ends
        bool endless = false; //!< it plays on without end
        bool frozen = false; //!< its value stays after end
    };

    //! An occurrence that animations write over while they play.
    struct Hidden {
        QString name; //!< the attribute
        QDomElement element; //!< the occurrence's element, in the document's DOM
        QVector<Span> spans; //!< in document order of the animations
    };

    /*!
        The reach in \a document, which is read as its source stands (its DOM
        is parsed again). The elements of hidden() belong to the document's
        DOM until its next parse.
    */
    explicit OverrideReach(SvgDocument &document);

    //! The five overrides, in the order of names().
    const QVector<Override> &overrides() const { return m_overrides; }
    const QVector<Hidden> &hidden() const { return m_hidden; }

    //! The attributes the five overrides write, in the order the item applies them.
    static const QStringList &names();
    //! What the host calls the override of \a name: "fill colour", "outline width", ...
    static QString overrideName(const QString &name);
    //! The times of \a span, "from 1000 to 3000 ms, and frozen after".
    static QString spanText(const Span &span);

private:
    //! Animation elements by the attribute they animate and the path of the element they act on.
    using Animations = QMultiHash<QPair<QString, QVector<int>>, QDomElement>;
    //! Counts the routes of \a reach's occurrences in \a style (browser model).
    static void countRoutes(const StyleState &style, Override &reach);
    void findHidden(const SvgDocument &document, const QString &name, const SvgElement &occurrence,
                    const QDomElement &root, const Animations &animations);

    QVector<Override> m_overrides;
    QVector<Hidden> m_hidden;
};

#endif // TINYSVG_OVERRIDEREACH_H
