// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLIPSITETREE_H
#define TINYSVG_CLIPSITETREE_H

#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class QDomDocument;

/*!
    A frame's elements in document order with what ClipCompositor's layering
    needs: each element's parent and the end of its subtree, whether it draws
    where it stands, and whether it is a clip site.
    \code
        <svg>                                      0  parent -1, last 4
          <defs>                                   1  not drawn
            <clipPath id="c"><circle/></clipPath>  2, 3  not drawn
          </defs>
          <rect clip-path="url(#c)"/>              4  a site: its clip path is element 2
        </svg>
    \endcode
*/
struct ClipSiteTree
{
    QVector<QDomElement> elements;
    QVector<int> parent;
    QVector<int> last; //!< index of the last element of each subtree
    QVector<bool> drawn; //!< content that draws where it stands (not a definition)
    QVector<bool> site; //!< whether each element is a clip site (isSite()) or an effect site
    QVector<bool> effect; //!< whether each element is an effect site (MaskCompositor::isSite())
    QHash<QString, int> byId; //!< first element with each id
    bool animatesByReference = false; //!< an animation names its target with href

    //! The elements of \a dom, read in one walk.
    explicit ClipSiteTree(const QDomDocument &dom);

    //! Whether \a element is a clip site: it refers to a clip path, or it is a symbol viewport.
    bool isSite(const QDomElement &element) const;
    //! The clipPath element that \a element refers to, null when none.
    QDomElement clipPath(const QDomElement &element) const;

    //! The clip and effect sites that draw where they stand.
    int drawnSiteCount() const;
    //! Whether an effect site (a mask, group opacity) draws where it stands.
    bool drawsEffects() const;

    //! The id of every clipPath element, in document order (empty where it has none).
    QStringList clipPathIds() const;

    //! Whether \a local names an animation element.
    static bool isAnimation(const QString &local);
};

#endif // TINYSVG_CLIPSITETREE_H
