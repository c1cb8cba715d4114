#include "attributes/animatableattributefloatlist.h"

#include "platform/qtcompat.h"

namespace {

bool isNumberCharacter(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-');
}

} // namespace

AnimatableAttributeFloatList::AnimatableAttributeFloatList(const QDomNode &node, const SvgElement &element,
                                                           const QString &name, const QStringList &keys)
    : AnimatableAttribute(node, element, name)
{
    if (keys.isEmpty())
        return;

    // A run only counts when the character after it is of the other class,
    // so one character of the other class is appended to close the last run
    // of the first key: "#" after a number, "0" after a separator. An empty
    // first key is taken to start and end with a separator.
    const QString first = keys.first().trimmed();
    m_startsWithNumber = !first.isEmpty() && isNumberCharacter(first.at(0));
    const bool endsWithNumber = !first.isEmpty() && isNumberCharacter(first.at(first.size() - 1));
    const QChar terminator = endsWithNumber ? QLatin1Char('#') : QLatin1Char('0');

    // Separators: the runs of separator characters that a number follows.
    {
        const QString text = first + terminator;
        int runStart = -1;
        for (int i = 0; i < text.size(); ++i) {
            if (!isNumberCharacter(text.at(i))) {
                if (runStart < 0)
                    runStart = i;
            } else if (runStart >= 0) {
                m_separators.append(text.mid(runStart, i - runStart));
                runStart = -1;
            }
        }
    }

    // Numbers: the runs of number characters that a separator follows, per key.
    bool bad = false;
    for (const QString &key : keys) {
        const QString text = key.trimmed() + terminator;
        QVector<double> numbers;
        int runStart = -1;
        for (int i = 0; i < text.size() && !bad; ++i) {
            if (isNumberCharacter(text.at(i))) {
                if (runStart < 0)
                    runStart = i;
            } else if (runStart >= 0) {
                bool ok = false;
                const double number = QtCompat::midRef(text, runStart, i - runStart).toDouble(&ok);
                if (ok)
                    numbers.append(number);
                else
                    bad = true;
                runStart = -1;
            }
        }
        if (bad)
            break;
        m_values.append(numbers);
    }

    bool sameShape = true;
    for (const auto &numbers : qAsConst(m_values))
        sameShape = sameShape && numbers.size() == m_values.first().size();
    if (bad || !sameShape)
        m_values.clear();
    setValueCount(m_values.size());
}

AnimatableAttributeFloatList::~AnimatableAttributeFloatList() = default;

QString AnimatableAttributeFloatList::valueAt(int t) const
{
    const int count = usableCount(m_values.size());
    if (count <= 0)
        return QString();
    const KeyPosition position = keyPositionAt(t, count);
    const QVector<double> &a = m_values.at(position.from);
    const QVector<double> &b = m_values.at(position.to);
    // The lists have one length by construction; the shorter bounds the mix anyway.
    const int size = a.size() < b.size() ? a.size() : b.size();
    QStringList numbers;
    numbers.reserve(size);
    for (int k = 0; k < size; ++k)
        numbers.append(formatNumber(mix(a.at(k), b.at(k), position.weight)));

    // Numbers and separators alternate, starting with whichever the first key
    // started with. Should one sequence run out early, the other one goes on.
    const QStringList &leading = m_startsWithNumber ? numbers : m_separators;
    const QStringList &trailing = m_startsWithNumber ? m_separators : numbers;
    QString text;
    int l = 0;
    int r = 0;
    while (l < leading.size() || r < trailing.size()) {
        if (l < leading.size() && (l <= r || r >= trailing.size()))
            text += leading.at(l++);
        else
            text += trailing.at(r++);
    }
    return text;
}
