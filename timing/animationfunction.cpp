#include "timing/animationfunction.h"

#include <QList>

#include <cmath>

namespace {

bool named(const QString &text, const char *name)
{
    return !text.isNull() && QStringView(text).trimmed() == QLatin1String(name);
}

// The items of a values list, trimmed; one trailing empty item (after a
// closing ";") is dropped.
QList<QStringView> valueItems(const QString &text)
{
    QList<QStringView> items = QStringView(text).split(QLatin1Char(';'));
    for (QStringView &item : items)
        item = item.trimmed();
    if (items.size() > 1 && items.constLast().isEmpty())
        items.removeLast();
    return items;
}

} // namespace

AnimationFunction::AnimationFunction(const Attributes &a)
{
    const bool isSet = named(a.tag, "set");
    const bool isTransform = named(a.tag, "animateTransform");
    if (!isSet && !isTransform && !named(a.tag, "animate") && !named(a.tag, "animateColor"))
        return;
    if (isTransform) {
        m_type = AnimatedValue::Type::Transform;
        m_transformType = a.type.isNull() ? QStringLiteral("translate") : a.type.trimmed();
    } else {
        m_type = AnimatedValue::typeOf(a.attributeName);
        if (named(a.tag, "animateColor") && m_type != AnimatedValue::Type::Paint)
            m_type = AnimatedValue::Type::Color;
    }

    // The keys: values beats from/to/by; from-to and from-by are two keys;
    // by alone adds from zero; to alone runs from the underlying value.
    bool additive = named(a.additive, "sum");
    if (isSet) {
        if (a.to.isNull())
            return;
        m_values.append(parseKey(a.to));
        additive = false;
    } else if (!a.values.isNull()) {
        if (QStringView(a.values).trimmed().isEmpty())
            return;
        const QList<QStringView> items = valueItems(a.values);
        m_values.reserve(items.size());
        for (QStringView item : items)
            m_values.append(parseKey(item));
    } else if (!a.from.isNull() && !a.to.isNull()) {
        m_values << parseKey(a.from) << parseKey(a.to);
    } else if (!a.from.isNull() && !a.by.isNull()) {
        const AnimatedValue from = parseKey(a.from);
        const AnimatedValue by = parseKey(a.by);
        if (!AnimatedValue::interpolable(from, by))
            return;
        m_values << from << AnimatedValue::accumulate(from, by, 1);
    } else if (!a.by.isNull()) {
        const AnimatedValue by = parseKey(a.by);
        if (!by.interpolable())
            return;
        m_values << AnimatedValue::zero(by) << by;
        additive = true;
    } else if (!a.to.isNull()) {
        m_values.append(parseKey(a.to));
        m_toAnimation = true;
        additive = false;
    } else {
        return;
    }
    for (const AnimatedValue &value : qAsConst(m_values)) {
        if (!value.isValid())
            return;
    }

    // Values that do not interpolate make the function discrete, whatever
    // calcMode says; set is always discrete.
    KeyTiming::CalcMode mode = isSet ? KeyTiming::CalcMode::Discrete
                                     : KeyTiming::parseCalcMode(a.calcMode, KeyTiming::CalcMode::Linear);
    bool interpolable = true;
    for (int i = 0; interpolable && i < m_values.size(); ++i) {
        interpolable = m_values.at(i).interpolable()
            && (i == 0 || AnimatedValue::interpolable(m_values.at(i - 1), m_values.at(i)));
    }
    if (!interpolable)
        mode = KeyTiming::CalcMode::Discrete;
    // Paced needs a distance; where the values have none (point lists,
    // paths) browsers time the animation as linear, keyTimes and all.
    const bool pacedAsLinear = mode == KeyTiming::CalcMode::Paced && !AnimatedValue::hasDistance(m_values.constFirst().type());
    if (pacedAsLinear)
        mode = KeyTiming::CalcMode::Linear;

    QVector<double> distances;
    if (mode == KeyTiming::CalcMode::Paced && !m_toAnimation) {
        distances.reserve(m_values.size() - 1);
        for (int i = 1; i < m_values.size(); ++i)
            distances.append(AnimatedValue::distance(m_values.at(i - 1), m_values.at(i)));
    }
    const int keyCount = m_toAnimation ? 2 : int(m_values.size());
    const QStringView keyTimes = isSet ? QStringView() : QStringView(a.keyTimes);
    m_timing = KeyTiming(mode, keyCount, keyTimes, a.keySplines, distances);
    // keyTimes that do not fit are no error for paced, which does not read them.
    if (!m_timing.isValid() && pacedAsLinear)
        m_timing = KeyTiming(mode, keyCount, QStringView(), QStringView());
    if (!m_timing.isValid())
        return;
    if (m_toAnimation)
        m_discreteTiming = KeyTiming(KeyTiming::CalcMode::Discrete, 2, keyTimes, QStringView());

    m_additive = additive;
    // Accumulation builds on the last value; to-animations, set and values
    // that do not add (text, keywords) do not accumulate.
    m_accumulate = named(a.accumulate, "sum") && !isSet && !m_toAnimation && interpolable;
    m_valid = true;
}

AnimatedValue AnimationFunction::parseKey(QStringView text) const
{
    if (m_type == AnimatedValue::Type::Transform)
        return AnimatedValue::parseTransformFunction(m_transformType, text);
    return AnimatedValue::parse(m_type, text);
}

AnimatedValue AnimationFunction::toAnimationStart(const AnimatedValue &underlying) const
{
    const AnimatedValue &to = m_values.constFirst();
    if (m_type != AnimatedValue::Type::Transform)
        return underlying.isValid() ? underlying : AnimatedValue::zero(to);
    // A transform to-animation starts from the first function of the
    // underlying list when that is of the same kind, from the zero of its
    // own kind when the list is empty.
    if (!underlying.isValid() || underlying.shape().isEmpty())
        return AnimatedValue::zero(to);
    const AnimatedValue first = underlying.firstFunction();
    if (first.shape() == to.shape())
        return first;
    return underlying;
}

AnimatedValue AnimationFunction::compose(double progress, qint64 iteration, const AnimatedValue &underlying) const
{
    if (!m_valid)
        return underlying;
    QVector<AnimatedValue> toKeys;
    const QVector<AnimatedValue> *keys = &m_values;
    const KeyTiming *timing = &m_timing;
    if (m_toAnimation) {
        // A to-animation whose values do not interpolate acts as a set of its
        // to value; one that is discrete by its calcMode has two keys, the
        // underlying value and the to value.
        if (!AnimatedValue::interpolable(toAnimationStart(underlying), m_values.constFirst()))
            return m_values.constFirst();
        toKeys << toAnimationStart(underlying) << m_values.constFirst();
        keys = &toKeys;
        if (m_timing.mode() == KeyTiming::CalcMode::Discrete)
            timing = &m_discreteTiming;
    }
    const KeyTiming::Position position = timing->at(progress);
    const int index = std::clamp(position.index, 0, int(keys->size()) - 1);
    AnimatedValue value = keys->at(index);
    if (position.weight > 0 && index + 1 < keys->size())
        value = AnimatedValue::interpolate(value, keys->at(index + 1), position.weight);
    if (m_accumulate && iteration > 0)
        value = AnimatedValue::accumulate(value, keys->constLast(), double(iteration));
    if (m_additive)
        value = AnimatedValue::add(underlying, value);
    return value;
}
