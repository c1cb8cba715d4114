// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_NUMBERREADER_H
#define TINYSVG_NUMBERREADER_H

#include <QChar>
#include <QLatin1String>
#include <QStringView>

#include <cmath>

/*!
    Reads numbers as SVG writes them ([+-]digits[.digits][e[+-]digits]),
    their separators and arc flags, in one of two syntaxes:
    \code
        Syntax::Value   "1.e5"   -> 1, then ".e5" is left
        Syntax::Path    "1.e5"   -> 100000
        both            "10-5.5e1,3 1em" -> 10, -55, 3, 1, then "em" is left
    \endcode
    Animation values (ValueSyntax, AnimatedValue) use Syntax::Value: any
    Unicode white space separates, and a point belongs to a number only with
    a digit after it. Motion path data and angles (MotionPath) use
    Syntax::Path: white space is XML's (space, tab, line breaks, form feed),
    and a number may end in its point.

    number() and flag() read at the current position and leave it where it
    is on failure; separatedNumber() and separatedFlag() take the white space
    before and a separator after as well, as a list of numbers is read.
*/
class NumberReader
{
public:
    enum class Syntax { Value, Path };

    explicit NumberReader(QStringView text, Syntax syntax = Syntax::Value) : m_text(text), m_syntax(syntax) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    int position() const { return m_pos; }
    QStringView rest() const { return m_text.mid(m_pos); }
    void advance() { ++m_pos; }

    void skipSpace()
    {
        while (!atEnd() && isSpace(peek()))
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
    //! Whether a number may start here (a digit, a point or a sign).
    bool startsNumber() const
    {
        const QChar c = peek();
        return isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+');
    }

    //! One number; false on bad syntax or a value that overflows.
    bool number(double *value)
    {
        const int start = m_pos;
        int pos = m_pos;
        const auto digitAt = [this](int at) { return at < m_text.size() && isDigit(m_text.at(at)); };
        const auto charAt = [this](int at) { return at < m_text.size() ? m_text.at(at) : QChar(); };
        if (charAt(pos) == QLatin1Char('+') || charAt(pos) == QLatin1Char('-'))
            ++pos;
        bool digits = false;
        while (digitAt(pos)) {
            ++pos;
            digits = true;
        }
        if (charAt(pos) == QLatin1Char('.') && (m_syntax == Syntax::Path || digitAt(pos + 1))) {
            ++pos;
            while (digitAt(pos)) {
                ++pos;
                digits = true;
            }
        }
        if (!digits)
            return false;
        if (charAt(pos) == QLatin1Char('e') || charAt(pos) == QLatin1Char('E')) {
            int exponent = pos + 1;
            if (charAt(exponent) == QLatin1Char('+') || charAt(exponent) == QLatin1Char('-'))
                ++exponent;
            if (digitAt(exponent)) { // else "1em": the number ends before the e
                pos = exponent;
                while (digitAt(pos))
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

    //! White space, one number, then a separator.
    bool separatedNumber(double *value)
    {
        skipSpace();
        if (!number(value))
            return false;
        skipSeparator();
        return true;
    }
    //! White space, an arc flag, then a separator.
    bool separatedFlag(bool *value)
    {
        skipSpace();
        double flagValue = 0;
        if (!flag(&flagValue))
            return false;
        *value = flagValue != 0;
        skipSeparator();
        return true;
    }

private:
    bool isSpace(QChar c) const
    {
        if (m_syntax == Syntax::Value)
            return c.isSpace();
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
            || c == QLatin1Char('\f');
    }
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    QStringView m_text;
    Syntax m_syntax;
    int m_pos = 0;
};

#endif // TINYSVG_NUMBERREADER_H
