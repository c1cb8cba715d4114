// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_STYLEREGISTRY_H
#define TINYSVG_STYLEREGISTRY_H

#include <QDomNode>
#include <QString>
#include <QStringList>
#include <QVector>

class SvgDocument;

/*!
    The overridable occurrences of the style attributes, and the setter that writes them.
*/
class StyleRegistry
{
public:
    static void registerStyleAttributes(SvgDocument &document, const QStringList &names);
    static void collectStyleAttribute(SvgDocument &document, const QString &name,
                                      const QVector<QDomNode> &nodes);
    static void setStyleAttribute(SvgDocument &document, const QString &name, const QString &value,
                                  const QString &id);
};

#endif // TINYSVG_STYLEREGISTRY_H
