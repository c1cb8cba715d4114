// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_NUMBERSCANNER_H
#define TINYSVG_NUMBERSCANNER_H

#include <QChar>
#include <QLatin1String>
#include <QStringView>

#include <cmath>

// Reads SVG numbers ([+-]digits[.digits][e[+-]digits]) and their separators.
class NumberScanner
{
public:
    explicit NumberScanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    int position() const { return m_pos; }
    QStringView rest() const { return m_text.mid(m_pos); }
    void advance() { ++m_pos; }

    void skipSpace()
    {
        while (!atEnd() && peek().isSpace())
            ++m_pos;
    }
    //! White space with at most one comma in it.
    void skipSeparator()
    {
        skipSpace();
        if (peek() == QLatin1Char(',')) {
            ++m_pos;
            skipSpace();
        }
    }
    bool number(double *value)
    {
        const int start = m_pos;
        int pos = m_pos;
        const int size = int(m_text.size());
        auto digit = [&](int at) { return at < size && m_text.at(at).isDigit() && m_text.at(at).unicode() < 128; };
        if (pos < size && (m_text.at(pos) == QLatin1Char('+') || m_text.at(pos) == QLatin1Char('-')))
            ++pos;
        bool digits = false;
        while (digit(pos)) {
            ++pos;
            digits = true;
        }
        if (pos < size && m_text.at(pos) == QLatin1Char('.') && digit(pos + 1)) {
            ++pos;
            while (digit(pos))
                ++pos;
            digits = true;
        }
        if (!digits)
            return false;
        if (pos < size && (m_text.at(pos) == QLatin1Char('e') || m_text.at(pos) == QLatin1Char('E'))) {
            int exponent = pos + 1;
            if (exponent < size && (m_text.at(exponent) == QLatin1Char('+') || m_text.at(exponent) == QLatin1Char('-')))
                ++exponent;
            if (digit(exponent)) {
                pos = exponent;
                while (digit(pos))
                    ++pos;
            }
        }
        bool ok = false;
        const double parsed = m_text.mid(start, pos - start).toDouble(&ok);
        if (!ok || !std::isfinite(parsed))
            return false;
        *value = parsed;
        m_pos = pos;
        return true;
    }
    //! An arc flag: a single 0 or 1, which may touch the next number.
    bool flag(double *value)
    {
        if (peek() == QLatin1Char('0') || peek() == QLatin1Char('1')) {
            *value = peek() == QLatin1Char('1') ? 1 : 0;
            ++m_pos;
            return true;
        }
        return false;
    }

private:
    QStringView m_text;
    int m_pos = 0;
};

#endif // TINYSVG_NUMBERSCANNER_H
