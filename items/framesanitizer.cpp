#include "items/framesanitizer.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QTransform>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcFrame, "tinysvg.frame")

// Everything below reads the frame the way Qt 5.15's SVG Tiny renderer reads
// it (its number grammar, transform lists, animation value tables, clock
// values, use references), because the decisions are about what that
// renderer would do with the text.

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool startsNumber(QChar c)
{
    return isDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
}

// One number as the renderer reads it: optional sign, digits, fraction and
// exponent, at most 255 characters. A short text without exponent is read
// as an integer with a decimal divisor; any other goes through a full
// conversion and reads 0 unless it is a normal float. So the renderer never
// sees a NaN, an infinity or a magnitude above FLT_MAX in a number.
// Advances \a s past what was read; \a s must point into a NUL-terminated
// string (QString data is).
double readNumber(const QChar *&s)
{
    constexpr int maxLength = 255;
    QByteArray text;
    const auto take = [&text, &s]() {
        text += s->toLatin1();
        ++s;
    };
    if (*s == QLatin1Char('-'))
        take();
    else if (*s == QLatin1Char('+'))
        ++s;
    while (isDigit(*s) && text.size() < maxLength)
        take();
    if (*s == QLatin1Char('.') && text.size() < maxLength)
        take();
    while (isDigit(*s) && text.size() < maxLength)
        take();
    bool exponent = false;
    if ((*s == QLatin1Char('e') || *s == QLatin1Char('E')) && text.size() < maxLength) {
        exponent = true;
        text += 'e';
        ++s;
        if ((*s == QLatin1Char('-') || *s == QLatin1Char('+')) && text.size() < maxLength)
            take();
        while (isDigit(*s) && text.size() < maxLength)
            take();
    }

    if (!exponent && text.size() < 10) {
        // At most nine characters: the integer part cannot overflow.
        qint64 value = 0;
        qint64 divisor = 1;
        bool negative = false;
        bool fraction = false;
        for (const char c : qAsConst(text)) {
            if (c == '-') {
                negative = true;
            } else if (c == '.') {
                fraction = true;
            } else {
                value = value * 10 + (c - '0');
                if (fraction)
                    divisor *= 10;
            }
        }
        const double result = static_cast<double>(value) / static_cast<double>(divisor);
        return negative ? -result : result;
    }
    const double value = text.toDouble();
    const double magnitude = std::fabs(value);
    return magnitude >= FLT_MIN && magnitude <= FLT_MAX ? value : 0.0;
}

void skipSpaces(const QChar *&s)
{
    while (s->isSpace())
        ++s;
}

// A list of numbers separated by spaces and single commas, as far as it goes.
QVector<double> readNumberList(const QChar *&s)
{
    QVector<double> numbers;
    skipSpaces(s);
    while (startsNumber(*s)) {
        numbers.append(readNumber(s));
        skipSpaces(s);
        if (*s == QLatin1Char(','))
            ++s;
        skipSpaces(s);
    }
    return numbers;
}

// A whole text as one number: the renderer's clock values and counts. \a ok
// tells whether nothing followed the number.
double readWholeNumber(const QString &text, bool *ok)
{
    const QChar *s = text.constData();
    const double value = readNumber(s);
    if (ok)
        *ok = s->isNull();
    return value;
}

// A clock value in ms ("2s", "250ms", "3"), or ok = false.
int readClockValue(const QString &text, bool *ok)
{
    QString value = text.trimmed();
    double unit = 1000;
    if (value.endsWith(QLatin1String("ms"))) {
        value.chop(2);
        unit = 1;
    } else if (value.endsWith(QLatin1Char('s'))) {
        value.chop(1);
    }
    const double ms = unit * readWholeNumber(value, ok);
    if (!*ok)
        return 0;
    if (ms > std::numeric_limits<int>::min() && ms < std::numeric_limits<int>::max())
        return static_cast<int>(ms);
    *ok = false;
    return 0;
}

bool matchesWord(const QChar *&s, const char *word)
{
    for (const char *w = word; *w; ++w, ++s) {
        if (*s != QLatin1Char(*w))
            return false;
    }
    return true;
}

// A transform list (translate, scale, rotate, skewX, skewY, matrix) composed
// with QTransform in the renderer's order; reading stops at the first error,
// keeping what was composed so far.
QTransform readTransformList(const QString &text)
{
    const QString value = text.trimmed();
    QTransform matrix;
    const QChar *s = value.constData();
    const QChar *end = s + value.size();
    enum class Kind { Matrix, Translate, Rotate, Scale, SkewX, SkewY };
    constexpr double degrees = 0.017453292519943295769;
    while (s < end) {
        if (s->isSpace() || *s == QLatin1Char(',')) {
            ++s;
            continue;
        }
        // The first letter decides which word must follow; any mismatch ends
        // the list.
        Kind kind = Kind::Matrix;
        const QChar first = *s;
        if (first == QLatin1Char('m')) {
            if (!matchesWord(s, "matrix"))
                break;
            kind = Kind::Matrix;
        } else if (first == QLatin1Char('t')) {
            if (!matchesWord(s, "translate"))
                break;
            kind = Kind::Translate;
        } else if (first == QLatin1Char('r')) {
            if (!matchesWord(s, "rotate"))
                break;
            kind = Kind::Rotate;
        } else if (first == QLatin1Char('s') && s[1] == QLatin1Char('c')) {
            if (!matchesWord(s, "scale"))
                break;
            kind = Kind::Scale;
        } else if (first == QLatin1Char('s') && s[1] == QLatin1Char('k')) {
            if (!matchesWord(s, "skew"))
                break;
            if (*s == QLatin1Char('X'))
                kind = Kind::SkewX;
            else if (*s == QLatin1Char('Y'))
                kind = Kind::SkewY;
            else
                break;
            ++s;
        } else {
            break;
        }
        while (s < end && s->isSpace())
            ++s;
        if (*s != QLatin1Char('('))
            break;
        ++s;
        const QVector<double> p = readNumberList(s);
        if (*s != QLatin1Char(')'))
            break;
        ++s;
        switch (kind) {
        case Kind::Matrix:
            if (p.size() != 6)
                return matrix;
            matrix = QTransform(p[0], p[1], p[2], p[3], p[4], p[5]) * matrix;
            break;
        case Kind::Translate:
            if (p.size() == 1)
                matrix.translate(p[0], 0);
            else if (p.size() == 2)
                matrix.translate(p[0], p[1]);
            else
                return matrix;
            break;
        case Kind::Rotate:
            if (p.size() == 1) {
                matrix.rotate(p[0]);
            } else if (p.size() == 3) {
                matrix.translate(p[1], p[2]);
                matrix.rotate(p[0]);
                matrix.translate(-p[1], -p[2]);
            } else {
                return matrix;
            }
            break;
        case Kind::Scale:
            if (p.size() < 1 || p.size() > 2)
                return matrix;
            matrix.scale(p[0], p.size() == 2 ? p[1] : p[0]);
            break;
        case Kind::SkewX:
            if (p.size() != 1)
                return matrix;
            matrix.shear(std::tan(p[0] * degrees), 0);
            break;
        case Kind::SkewY:
            if (p.size() != 1)
                return matrix;
            matrix.shear(0, std::tan(p[0] * degrees));
            break;
        }
    }
    return matrix;
}

// The largest absolute entry of an affine matrix; infinity when any is NaN.
double magnitude(const QTransform &m)
{
    const double entries[] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
    double largest = 0;
    for (const double e : entries) {
        if (std::isnan(e))
            return std::numeric_limits<double>::infinity();
        largest = std::max(largest, std::fabs(e));
    }
    return largest;
}

QString localName(const QString &qualifiedName)
{
    const int colon = qualifiedName.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

// "transform: ..." declarations in a style attribute or style sheet.
QStringList styleTransforms(const QString &css)
{
    static const QRegularExpression declaration(QStringLiteral("transform\\s*:\\s*([^;}]*)"));
    QStringList values;
    auto it = declaration.globalMatch(css);
    while (it.hasNext())
        values.append(it.next().captured(1));
    return values;
}

enum class Fault {
    None,
    UnsafeImage,
    UseCycle,
    UseBudget,
    Transform,
    AnimationValues,
    AnimationCycles,
};

const char *faultText(Fault fault)
{
    switch (fault) {
    case Fault::UnsafeImage:
        return "image that is not inline raster data";
    case Fault::UseCycle:
        return "use that closes a reference cycle";
    case Fault::UseBudget:
        return "use beyond the instance budget";
    case Fault::Transform:
        return "transform that is not finite or too large";
    case Fault::AnimationValues:
        return "animateTransform values that do not fit its type";
    case Fault::AnimationCycles:
        return "renderer animation too many cycles past its begin";
    case Fault::None:
        break;
    }
    return "";
}

using Attributes = QVector<std::pair<QString, QString>>;

// What the analysis needs to know of one element, in document order.
struct Element
{
    int parent = -1;
    QString name; // qualified name, as the renderer matches it
    QString local;
    QStringList ids; // "id" and "xml:id"
    QString useReference; // the id a use refers to, as the renderer takes it
    bool isUse = false;
    bool nestedSvg = false;
    QTransform transform; // own static transform, for nested svg with its viewport
    QString nestedSvgTransform; // transform text that replaces a nested svg's viewport
    double animationSlack = 1; // bound on the transforms its animations add
    Fault fault = Fault::None;
};

bool isSafeImageReference(const QString &reference)
{
    // The renderer trims the reference, opens every one that does not start
    // with "data" as a file and decodes the data after the last "base64,"
    // with Qt's image readers, whichever format the bytes look like.
    const QString trimmed = reference.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (!trimmed.startsWith(QLatin1String("data")))
        return false;
    const int start = trimmed.lastIndexOf(QLatin1String("base64,"));
    if (start < 0)
        return true; // not decoded at all
    const QByteArray data = QByteArray::fromBase64(trimmed.mid(start + 7).toLatin1());
    const bool rasterMagic = data.startsWith("\x89PNG") || data.startsWith("\xff\xd8\xff") || data.startsWith("GIF8")
        || data.startsWith("BM");
    if (!rasterMagic)
        return false;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    static const QList<QByteArray> rasterFormats = {"png", "jpeg", "jpg", "gif", "bmp"};
    if (!rasterFormats.contains(reader.format().toLower()))
        return false;
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() <= FrameSanitizer::ImagePixelLimit;
}

// The numbers per keyframe that each animateTransform type takes.
int valuesPerKeyframe(const QString &type)
{
    if (type == QLatin1String("translate") || type == QLatin1String("scale"))
        return 2;
    if (type == QLatin1String("rotate"))
        return 3;
    if (type == QLatin1String("skewX") || type == QLatin1String("skewY"))
        return 1;
    return 0;
}

QString attributeValue(const Attributes &attributes, const char *name)
{
    for (const auto &attribute : attributes) {
        if (attribute.first == QLatin1String(name))
            return attribute.second;
    }
    return QString();
}

// Keyframe value lists of an animateTransform as the renderer splits them;
// empty when the renderer ignores the element.
QVector<QVector<double>> animationKeyframes(const Attributes &attributes)
{
    QVector<QVector<double>> keyframes;
    const QString values = attributeValue(attributes, "values");
    const QString from = attributeValue(attributes, "from");
    const QString to = attributeValue(attributes, "to");
    const QString by = attributeValue(attributes, "by");
    const auto list = [](const QString &text) {
        const QChar *s = text.constData();
        return readNumberList(s);
    };
    if (!values.isEmpty()) {
        // Each list runs as far as numbers go; one character (the ';') ends it.
        const QChar *s = values.constData();
        while (!s->isNull()) {
            keyframes.append(readNumberList(s));
            if (s->isNull())
                break;
            ++s;
        }
    } else if (from.isEmpty()) {
        if (!by.isEmpty())
            keyframes = {list(by)};
    } else if (!to.isEmpty()) {
        keyframes = {list(from), list(to)};
    } else if (!by.isEmpty()) {
        keyframes = {list(from), list(by)};
    }
    return keyframes;
}

// How many cycles past its begin the renderer evaluates an animation at
// \a time (its formula: elapsed since begin over the duration, capped by a
// non-negative repeat count); 0 when the renderer ignores the timing.
double rendererCycles(const Attributes &attributes, int time)
{
    bool ok = true;
    const int begin = readClockValue(attributeValue(attributes, "begin"), &ok);
    if (!ok)
        return 0;
    const int duration = readClockValue(attributeValue(attributes, "dur"), &ok);
    const qint64 end = qint64(begin) + duration;
    if (!ok || end <= begin)
        return 0;
    if (end > std::numeric_limits<int>::max())
        return std::numeric_limits<double>::infinity(); // the renderer's own sum overflows
    if (time < begin)
        return 0;
    double cycles = (double(time) - begin) / double(end - begin);
    const QString repeat = attributeValue(attributes, "repeatCount");
    if (repeat != QLatin1String("indefinite")) {
        const double count = repeat.isEmpty() ? 1.0 : readWholeNumber(repeat, nullptr);
        if (count >= 0 && count < cycles)
            cycles = count;
    }
    return cycles;
}

// The renderer's cycle arithmetic converts the cycle count to int.
constexpr double CycleLimit = 1 << 30;

void inspectAnimateTransform(Element &element, const Attributes &attributes, int time)
{
    const int perKeyframe = valuesPerKeyframe(attributeValue(attributes, "type"));
    const QVector<QVector<double>> keyframes = animationKeyframes(attributes);
    if (perKeyframe == 0 || keyframes.isEmpty())
        return; // the renderer ignores it
    double largest = 0;
    for (const auto &keyframe : keyframes) {
        if (keyframe.isEmpty() || keyframe.size() > perKeyframe) {
            element.fault = Fault::AnimationValues;
            return;
        }
        for (const double v : keyframe)
            largest = std::max(largest, std::fabs(v));
    }
    if (largest > FrameSanitizer::AnimationValueLimit) {
        element.fault = Fault::AnimationValues;
        return;
    }
    if (rendererCycles(attributes, time) >= CycleLimit) {
        element.fault = Fault::AnimationCycles;
        return;
    }
    // The largest entry of the matrix the animation can produce: a shear of
    // up to tan(89 degrees) for angles below 89, else the tangent's bound
    // near a right angle; otherwise the values themselves, doubled for a
    // rotation centre.
    const QString type = attributeValue(attributes, "type");
    if (type.startsWith(QLatin1String("skew")))
        element.animationSlack = largest < 89 ? 1 + std::tan(89 * 0.017453292519943295769) : 1e17;
    else
        element.animationSlack = 1 + 2 * largest;
}

double readLength(const QString &text, bool *ok)
{
    QString value = text.trimmed();
    if (value.endsWith(QLatin1String("px")))
        value.chop(2);
    return readWholeNumber(value, ok);
}

// Transform text that places a nested svg's content in its viewport (x, y,
// width, height, viewBox, preserveAspectRatio), as a g can carry it.
QString nestedViewportTransform(const Attributes &attributes)
{
    bool ok = false;
    double x = readLength(attributeValue(attributes, "x"), &ok);
    if (!ok)
        x = 0;
    double y = readLength(attributeValue(attributes, "y"), &ok);
    if (!ok)
        y = 0;
    QString text = attributeValue(attributes, "transform");
    if (x != 0 || y != 0)
        text += QStringLiteral(" translate(%1 %2)").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);

    bool widthOk = false;
    bool heightOk = false;
    const double width = readLength(attributeValue(attributes, "width"), &widthOk);
    const double height = readLength(attributeValue(attributes, "height"), &heightOk);
    const QChar *s = nullptr;
    QString viewBoxText = attributeValue(attributes, "viewBox");
    s = viewBoxText.constData();
    const QVector<double> viewBox = readNumberList(s);
    if (!widthOk || !heightOk || !(width > 0) || !(height > 0) || viewBox.size() != 4 || !(viewBox[2] > 0)
        || !(viewBox[3] > 0))
        return text.trimmed();

    double sx = width / viewBox[2];
    double sy = height / viewBox[3];
    double tx = -viewBox[0] * sx;
    double ty = -viewBox[1] * sy;
    const QStringList aspect = attributeValue(attributes, "preserveAspectRatio").simplified().split(QLatin1Char(' '));
    const QString align = aspect.value(0).isEmpty() ? QStringLiteral("xMidYMid") : aspect.value(0);
    if (align != QLatin1String("none")) {
        const bool slice = aspect.value(1) == QLatin1String("slice");
        const double scale = slice ? std::max(sx, sy) : std::min(sx, sy);
        const double spareX = width - viewBox[2] * scale;
        const double spareY = height - viewBox[3] * scale;
        const double fx = align.startsWith(QLatin1String("xMin")) ? 0 : align.startsWith(QLatin1String("xMax")) ? 1 : 0.5;
        const double fy = align.endsWith(QLatin1String("YMin")) ? 0 : align.endsWith(QLatin1String("YMax")) ? 1 : 0.5;
        sx = sy = scale;
        tx = spareX * fx - viewBox[0] * scale;
        ty = spareY * fy - viewBox[1] * scale;
    }
    text += QStringLiteral(" translate(%1 %2) scale(%3 %4)")
                .arg(tx, 0, 'g', 17)
                .arg(ty, 0, 'g', 17)
                .arg(sx, 0, 'g', 17)
                .arg(sy, 0, 'g', 17);
    return text.trimmed();
}

// Builds the element table from either source, in document order.
class FrameAnalysis
{
public:
    explicit FrameAnalysis(int time)
        : m_time(time)
    {
    }

    void addElement(int parent, const QString &name, const Attributes &attributes);
    void addStyleSheet(const QString &css) { m_styleSheetTransforms += styleTransforms(css); }

    //! Decides every fault; true when the frame needs rewriting.
    bool analyse();

    const QVector<Element> &elements() const { return m_elements; }

private:
    void findUseCycles();
    void enforceUseBudget();
    void checkTransforms();
    const QVector<int> &useTargets(int use) const { return m_targets.at(use); }
    QVector<int> findUseTargets(int use) const;

    int m_time;
    QVector<Element> m_elements;
    QHash<QString, QVector<int>> m_ids;
    QStringList m_styleSheetTransforms;
    QVector<QVector<int>> m_children;
    QVector<QVector<int>> m_targets; // per use element, the elements it may draw
};

void FrameAnalysis::addElement(int parent, const QString &name, const Attributes &attributes)
{
    Element element;
    element.parent = parent;
    element.name = name;
    element.local = localName(name);
    const int index = m_elements.size();

    QStringList transforms;
    for (const auto &attribute : attributes) {
        const QString &key = attribute.first;
        if (key == QLatin1String("id") || key == QLatin1String("xml:id")) {
            if (!attribute.second.isEmpty()) {
                element.ids.append(attribute.second);
                m_ids[attribute.second].append(index);
            }
        } else if (key == QLatin1String("transform")) {
            transforms.append(attribute.second);
        } else if (key == QLatin1String("style")) {
            transforms += styleTransforms(attribute.second);
        }
    }

    if (element.local == QLatin1String("use")) {
        element.isUse = true;
        // The renderer drops the first character ("#") of xlink:href, or of
        // href when that is empty.
        QString reference = attributeValue(attributes, "xlink:href").mid(1);
        if (reference.isEmpty())
            reference = attributeValue(attributes, "href").mid(1);
        element.useReference = reference;
    } else if (element.local == QLatin1String("image")) {
        for (const auto &attribute : attributes) {
            if ((attribute.first == QLatin1String("href") || attribute.first.endsWith(QLatin1String(":href")))
                && !isSafeImageReference(attribute.second))
                element.fault = Fault::UnsafeImage;
        }
    } else if (element.local == QLatin1String("animateTransform")) {
        inspectAnimateTransform(element, attributes, m_time);
    } else if (element.local == QLatin1String("animateColor")) {
        if (rendererCycles(attributes, m_time) >= CycleLimit)
            element.fault = Fault::AnimationCycles;
    } else if (element.local == QLatin1String("svg") && parent >= 0) {
        element.nestedSvg = true;
        element.nestedSvgTransform = nestedViewportTransform(attributes);
        transforms = QStringList{element.nestedSvgTransform};
    }

    // Of the transforms the renderer may take (attribute or style), the
    // larger one counts.
    for (const QString &text : qAsConst(transforms)) {
        const QTransform t = readTransformList(text);
        if (magnitude(t) >= magnitude(element.transform))
            element.transform = t;
    }
    m_elements.append(element);
}

QVector<int> FrameAnalysis::findUseTargets(int use) const
{
    // The renderer looks an id up among the elements before the use and,
    // failing that, among all of them; with repeated ids, either may win.
    const QVector<int> candidates = m_ids.value(m_elements.at(use).useReference);
    QVector<int> targets;
    const auto firstAfter = std::lower_bound(candidates.cbegin(), candidates.cend(), use);
    const int before = firstAfter == candidates.cbegin() ? -1 : *(firstAfter - 1);
    if (before >= 0)
        targets.append(before);
    if (!candidates.isEmpty() && candidates.last() != before)
        targets.append(candidates.last());
    return targets;
}

// Depth-first walk in document order over child and use edges: a use edge
// that reaches an element still open on the walk closes a cycle, and that
// use is dropped. Without those uses the references form no cycle.
void FrameAnalysis::findUseCycles()
{
    enum State : char { Unseen, Open, Done };
    QVector<char> state(m_elements.size(), Unseen);
    struct Frame
    {
        int element;
        int nextEdge;
    };
    QVector<Frame> stack;
    if (m_elements.isEmpty())
        return;
    stack.append({0, 0});
    state[0] = Open;
    while (!stack.isEmpty()) {
        Frame &frame = stack.last();
        const int e = frame.element;
        const QVector<int> &children = m_children.at(e);
        const QVector<int> &targets = useTargets(e);
        const int edges = children.size() + targets.size();
        if (frame.nextEdge >= edges) {
            state[e] = Done;
            stack.removeLast();
            continue;
        }
        const int edge = frame.nextEdge++;
        const bool useEdge = edge >= children.size();
        const int next = useEdge ? targets.at(edge - children.size()) : children.at(edge);
        if (useEdge && m_elements.at(e).fault != Fault::None)
            continue;
        if (state[next] == Open) {
            m_elements[e].fault = Fault::UseCycle;
        } else if (state[next] == Unseen) {
            state[next] = Open;
            stack.append({next, 0});
        }
    }
}

// Element copies drawn through uses, counted over the acyclic references:
// copies(e) = 1 + copies of its children + copies of its use targets.
void FrameAnalysis::enforceUseBudget()
{
    const int count = m_elements.size();
    bool anyUse = false;
    for (const Element &e : qAsConst(m_elements))
        anyUse = anyUse || (e.isUse && e.fault == Fault::None);
    if (!anyUse)
        return;

    // Post-order over the reference graph (acyclic now), memoised.
    QVector<double> copies(count, -1);
    QVector<std::pair<int, bool>> stack;
    stack.append({0, false});
    while (!stack.isEmpty()) {
        const auto [e, expanded] = stack.takeLast();
        if (copies[e] >= 0)
            continue;
        const Element &element = m_elements.at(e);
        const bool followsTargets = element.isUse && element.fault == Fault::None;
        const QVector<int> targets = followsTargets ? useTargets(e) : QVector<int>();
        if (!expanded) {
            stack.append({e, true});
            for (const int child : m_children.at(e))
                stack.append({child, false});
            for (const int target : targets)
                stack.append({target, false});
            continue;
        }
        double total = 1;
        for (const int child : m_children.at(e))
            total += std::max(0.0, copies[child]);
        for (const int target : targets)
            total += std::max(0.0, copies[target]);
        copies[e] = std::min(total, 1e300);
    }
    const double limit = double(count) + FrameSanitizer::UseInstanceBudget;
    if (copies[0] <= limit)
        return;

    // Over budget: keep only uses of subtrees without uses (each then draws
    // its target once), and of those the first ones in document order.
    QVector<bool> containsUse(count, false);
    QVector<int> size(count, 1);
    for (int e = count - 1; e >= 0; --e) {
        containsUse[e] = containsUse[e] || m_elements.at(e).isUse;
        const int parent = m_elements.at(e).parent;
        if (parent >= 0) {
            containsUse[parent] = containsUse[parent] || containsUse[e];
            size[parent] += size[e];
        }
    }
    double total = count;
    QVector<std::pair<int, double>> kept;
    for (int e = 0; e < count; ++e) {
        Element &element = m_elements[e];
        if (!element.isUse || element.fault != Fault::None)
            continue;
        double added = 0;
        for (const int target : useTargets(e)) {
            if (containsUse[target])
                element.fault = Fault::UseBudget;
            added += size[target];
        }
        if (element.fault == Fault::None) {
            kept.append({e, added});
            total += added;
        }
    }
    while (total > limit && !kept.isEmpty()) {
        const auto [e, added] = kept.takeLast();
        m_elements[e].fault = Fault::UseBudget;
        total -= added;
    }
}

// Walks every drawn copy (through the uses that remain) with its combined
// transform; an element reached with a transform that is not finite, or
// larger than the limit once its animations' bound is applied, is dropped.
void FrameAnalysis::checkTransforms()
{
    // A transform set by the style sheet may apply to any element.
    double styleSheetFactor = 1;
    for (const QString &text : qAsConst(m_styleSheetTransforms))
        styleSheetFactor = std::max(styleSheetFactor, magnitude(readTransformList(text)));

    QVector<double> slack(m_elements.size(), 1);
    for (int e = 0; e < m_elements.size(); ++e) {
        const Element &element = m_elements.at(e);
        if (element.animationSlack != 1 && element.parent >= 0 && element.fault == Fault::None)
            slack[element.parent] *= element.animationSlack;
    }

    struct Visit
    {
        int element;
        QTransform parentTransform;
        double parentSlack;
    };
    QVector<Visit> stack;
    if (m_elements.isEmpty())
        return;
    stack.append({0, QTransform(), 1});
    qint64 steps = 0;
    const qint64 maxSteps = 2 * (qint64(m_elements.size()) + FrameSanitizer::UseInstanceBudget) + 16;
    while (!stack.isEmpty()) {
        if (++steps > maxSteps) {
            // More copies than the budget allows (repeated ids): no use stays.
            for (Element &element : m_elements) {
                if (element.isUse && element.fault == Fault::None)
                    element.fault = Fault::UseBudget;
            }
            checkTransforms();
            return;
        }
        const Visit visit = stack.takeLast();
        Element &element = m_elements[visit.element];
        if (element.fault != Fault::None)
            continue;
        const QTransform combined = element.transform * visit.parentTransform;
        const double factor = visit.parentSlack * slack[visit.element] * styleSheetFactor;
        if (!(magnitude(combined) * factor <= FrameSanitizer::TransformLimit)) {
            element.fault = Fault::Transform;
            continue;
        }
        const QVector<int> &children = m_children.at(visit.element);
        for (int i = children.size() - 1; i >= 0; --i)
            stack.append({children.at(i), combined, factor});
        if (element.isUse) {
            for (const int target : useTargets(visit.element))
                stack.append({target, combined, factor});
        }
    }
}

bool FrameAnalysis::analyse()
{
    m_children = QVector<QVector<int>>(m_elements.size());
    m_targets = QVector<QVector<int>>(m_elements.size());
    for (int e = 0; e < m_elements.size(); ++e) {
        const int parent = m_elements.at(e).parent;
        if (parent >= 0)
            m_children[parent].append(e);
        if (m_elements.at(e).isUse)
            m_targets[e] = findUseTargets(e);
    }
    findUseCycles();
    enforceUseBudget();
    checkTransforms();
    for (const Element &element : qAsConst(m_elements)) {
        if (element.fault != Fault::None || element.nestedSvg)
            return true;
    }
    return false;
}

Attributes streamAttributes(const QXmlStreamReader &reader)
{
    Attributes attributes;
    const QXmlStreamAttributes all = reader.attributes();
    attributes.reserve(all.size());
    for (const QXmlStreamAttribute &attribute : all)
        attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
    return attributes;
}

Attributes domAttributes(const QDomElement &element)
{
    Attributes attributes;
    const QDomNamedNodeMap all = element.attributes();
    attributes.reserve(all.size());
    for (int i = 0; i < all.size(); ++i) {
        const QDomAttr attribute = all.item(i).toAttr();
        attributes.append({attribute.name(), attribute.value()});
    }
    return attributes;
}

// Elements of \a root in document order (pre-order), without recursion.
QVector<QDomElement> elementsInOrder(const QDomElement &root)
{
    QVector<QDomElement> elements;
    QDomNode node = root;
    while (!node.isNull()) {
        if (node.isElement())
            elements.append(node.toElement());
        if (node.isElement() && !node.firstChild().isNull()) {
            node = node.firstChild();
            continue;
        }
        while (!node.isNull() && node != root && node.nextSibling().isNull())
            node = node.parentNode();
        if (node.isNull() || node == root)
            break;
        node = node.nextSibling();
    }
    return elements;
}

QByteArray rewrite(const QByteArray &frame, int time)
{
    QDomDocument dom;
    dom.setContent(frame, false);
    const QVector<QDomElement> elements = elementsInOrder(dom.documentElement());
    if (elements.isEmpty())
        return frame;

    FrameAnalysis analysis(time);
    QVector<int> parents(elements.size(), -1);
    {
        // Parent indices from the pre-order: the open ancestors form a stack.
        QVector<int> open;
        for (int i = 0; i < elements.size(); ++i) {
            const QDomNode parentNode = elements.at(i).parentNode();
            while (!open.isEmpty() && elements.at(open.last()) != parentNode)
                open.removeLast();
            parents[i] = open.isEmpty() ? -1 : open.last();
            open.append(i);
        }
    }
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement &element = elements.at(i);
        analysis.addElement(parents.at(i), element.tagName(), domAttributes(element));
        if (localName(element.tagName()) == QLatin1String("style"))
            analysis.addStyleSheet(element.text());
    }
    analysis.analyse();

    const QVector<Element> &info = analysis.elements();
    for (int i = 0; i < elements.size(); ++i) {
        QDomElement element = elements.at(i);
        const Element &e = info.at(i);
        if (e.fault != Fault::None) {
            qCDebug(lcFrame) << "dropped" << e.name << faultText(e.fault);
            element.parentNode().removeChild(element);
        } else if (e.nestedSvg) {
            element.setTagName(QStringLiteral("g"));
            for (const char *name : {"x", "y", "width", "height", "viewBox", "preserveAspectRatio"})
                element.removeAttribute(QLatin1String(name));
            if (e.nestedSvgTransform.isEmpty())
                element.removeAttribute(QStringLiteral("transform"));
            else
                element.setAttribute(QStringLiteral("transform"), e.nestedSvgTransform);
        }
    }

    QByteArray text;
    {
        QTextStream stream(&text, QIODevice::WriteOnly);
        dom.save(stream, -1, QDomNode::EncodingFromDocument);
    }
    return text;
}

} // namespace

QByteArray FrameSanitizer::sanitize(const QByteArray &frame, int time)
{
    // One streaming pass decides whether anything needs mending.
    FrameAnalysis analysis(time);
    QXmlStreamReader reader(frame);
    reader.setNamespaceProcessing(false);
    QVector<int> open;
    bool rootClosed = false;
    bool inStyle = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            analysis.addElement(open.isEmpty() ? -1 : open.last(), name, streamAttributes(reader));
            open.append(analysis.elements().size() - 1);
            inStyle = localName(name) == QLatin1String("style");
        } else if (token == QXmlStreamReader::EndElement) {
            inStyle = false;
            if (!open.isEmpty())
                open.removeLast();
            if (open.isEmpty()) {
                rootClosed = true;
                // Whatever follows the root is read only to see whether it is
                // well-formed; the renderer stops reading there too.
            }
        } else if (token == QXmlStreamReader::Characters && inStyle) {
            analysis.addStyleSheet(reader.text().toString());
        }
    }
    const bool trailing = reader.hasError() && rootClosed;
    if (reader.hasError() && !rootClosed)
        return frame; // not well-formed: the renderer rejects it as it is

    if (!analysis.analyse() && !trailing)
        return frame;
    return rewrite(frame, time);
}
