/*
 * Supplies the SVG texts that the benchmarks measure, either read from disk or put together as
 * strings. A text from disk carries the path it came from and the built-in shape carries an empty
 * one, which is how probe() tells what must go through its child process. The generators wrap
 * their content in one shared header and footer and build it from rect() and animateX(), so a
 * document depends on its counts alone and comes out the same on each run.
 */
#include "subjects.h"

#include "../tests/corpusfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace {

const QString Header = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n");
const QString Footer = QStringLiteral("</svg>\n");

QString readText(const QString &path)
{
    // A file that cannot be opened gives the same empty text as an empty file; the subject is
    // still listed, and probe() reports the unreadable path.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// A one-unit rectangle at a position that depends on its index, so that
// the picture does not collapse onto one pixel.
QString rect(int index, const QString &body = QString())
{
    // Index 250 lands at x 50, y 2. The positions repeat from index 10000 on, so larger documents
    // stack rectangles instead of leaving the view box.
    const QString open = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"1\" height=\"1\" fill=\"#336699\"")
                             .arg(index % 100)
                             .arg((index / 100) % 100);
    if (body.isEmpty())
        return open + QStringLiteral("/>\n");
    return open + QStringLiteral(">") + body + QStringLiteral("</rect>\n");
}

QString animateX(int index)
{
    // The target wraps as well: index 95 gives the keys 95;5;95, so x stays within 0 to 99.
    const int x = index % 100;
    return QStringLiteral("<animate attributeName=\"x\" values=\"%1;%2;%1\" dur=\"2s\" "
                          "repeatCount=\"indefinite\"/>")
        .arg(x)
        .arg((x + 10) % 100);
}

} // namespace

namespace Subjects {

QVector<Subject> sampleShapes()
{
    QVector<Subject> shapes;
    const QDir folder(QStringLiteral(TINYSVG_SOURCE_DIR "/examples/shapes"));
    const QStringList names = folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        shapes.append({QStringLiteral("shapes/") + name, readText(folder.filePath(name)), folder.filePath(name)});
    return shapes;
}

QVector<Subject> corpusFiles(bool includeFuzz)
{
    QVector<Subject> files;
    const QDir root(corpusFolder());
    if (!root.exists())
        return files;
    QDirIterator it(root.path(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // The path relative to the corpus root is compared, so a folder of this name deeper in the
        // tree is not left out.
        if (!includeFuzz && relative.startsWith(QStringLiteral("qtsvg-fuzz/")))
            continue;
        files.append({QStringLiteral("corpus/") + relative, readText(path), path});
    }
    // The directory iterator promises no order; sorting keeps the benchmark order the same from
    // run to run.
    std::sort(files.begin(), files.end(), [](const Subject &a, const Subject &b) { return a.name < b.name; });
    return files;
}

Subject fallbackShape()
{
    return {QStringLiteral("builtin/badge"),
            QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 80" fill="#3366cc">
  <rect x="5" y="5" width="110" height="70" rx="8" stroke="#223344" stroke-width="2"/>
  <circle cx="40" cy="40" r="20" fill="#ffcc00">
    <animate attributeName="r" values="20;24;20" dur="1.5s" repeatCount="indefinite"/>
  </circle>
  <rect x="70" y="25" width="30" height="30" fill="#cc3333">
    <animateTransform attributeName="transform" type="rotate" from="0 85 40" to="360 85 40"
                      dur="3s" repeatCount="indefinite"/>
  </rect>
</svg>
)"),
            QString()};
}

QString animatedSiblings(int n)
{
    QString text = Header;
    for (int i = 0; i < n; ++i)
        text += rect(i, animateX(i));
    return text + Footer;
}

QString animatedChain(int n)
{
    QString text = Header;
    const QString open = QStringLiteral("<g stroke=\"#000000\" stroke-width=\"1\"><animate attributeName=\"stroke-width\" "
                                        "values=\"1;2;1\" dur=\"2s\" repeatCount=\"indefinite\"/>\n");
    for (int i = 0; i < n; ++i)
        text += open;
    text += rect(0);
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("</g>\n");
    return text + Footer;
}

QString staticWithAnimations(int n, int animated)
{
    QString text = Header;
    for (int i = 0; i < n; ++i)
        text += rect(i);
    // The index starts at 0 again, so the first animated rectangles begin on top of the static
    // ones.
    for (int i = 0; i < animated; ++i)
        text += rect(i, animateX(i));
    return text + Footer;
}

QString fills(int n, bool animated)
{
    QString text = Header;
    // With n at 25 the rectangles 0, 10 and 20 are animated, so a tenth is rounded up.
    for (int i = 0; i < n; ++i)
        text += animated && i % 10 == 0 ? rect(i, animateX(i)) : rect(i);
    return text + Footer;
}

QString draggable(int n)
{
    QString text = Header;
    text += QStringLiteral("<adjustablePoint id=\"p1\" posX=\"20\" posY=\"30\" minX=\"0\" maxX=\"100\"/>\n"
                           "<adjustablePoint id=\"p2\" posX=\"80\" posY=\"70\"/>\n");
    for (int i = 0; i < n; ++i)
        text += rect(i);
    // At the written positions the polygon is a triangle with corners (20,30), (80,30) and
    // (80,70). Dragging either point changes the line, the polygon and the circle's animation keys
    // together.
    text += QStringLiteral("<line x1=\"p1.posX\" y1=\"p1.posY\" x2=\"p2.posX\" y2=\"p2.posY\" stroke=\"#000000\"/>\n"
                           "<polygon points=\"p1.posX,p1.posY p2.posX,p1.posY p2.posX,p2.posY\" fill=\"#cc3333\"/>\n"
                           "<circle cx=\"50\" cy=\"50\" r=\"5\" fill=\"#ffcc00\">\n"
                           "  <animate attributeName=\"cx\" values=\"p1.posX;p2.posX;p1.posX\" dur=\"2s\" "
                           "repeatCount=\"indefinite\"/>\n"
                           "</circle>\n");
    return text + Footer;
}

} // namespace Subjects
