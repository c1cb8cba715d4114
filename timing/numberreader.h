// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_NUMBERREADER_H
#define TINYSVG_NUMBERREADER_H

#include <QChar>
#include <QLatin1String>
#include <QLocale>
#include <QStringView>

#include <cmath>

/*!
    The reader of motion path data and point lists (MotionPath): numbers as
    SVG writes them, separators and arc flags.
    \code
        "10-5.5e1,3 1" -> 10, -55, 3, 1
    \endcode
*/
class NumberReader
{
public:
    explicit NumberReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void advance() { ++m_pos; }

    void skipSpace()
    {
        while (!atEnd() && isSpace(peek()))
            ++m_pos;
    }
    void skipCommaSpace()
    {
        skipSpace();
        if (peek() == QLatin1Char(',')) {
            ++m_pos;
            skipSpace();
        }
    }
    bool startsNumber() const
    {
        const QChar c = peek();
        return isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+');
    }

    //! One number, then optional comma and white space; false on bad syntax or a value that overflows.
    bool number(double &value)
    {
        skipSpace();
        const int begin = m_pos;
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            ++m_pos;
        int digits = skipDigits();
        if (peek() == QLatin1Char('.')) {
            ++m_pos;
            digits += skipDigits();
        }
        if (digits == 0) {
            m_pos = begin;
            return false;
        }
        if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
            const int mark = m_pos;
            ++m_pos;
            if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
                ++m_pos;
            if (skipDigits() == 0)
                m_pos = mark; // "1em": the number ends before the e
        }
        bool ok = false;
        value = QLocale::c().toDouble(m_text.mid(begin, m_pos - begin), &ok);
        if (!ok || !std::isfinite(value))
            return false;
        skipCommaSpace();
        return true;
    }

    //! An arc flag: a single 0 or 1, which needs no separator after it.
    bool flag(bool &value)
    {
        skipSpace();
        const QChar c = peek();
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
        value = c == QLatin1Char('1');
        ++m_pos;
        skipCommaSpace();
        return true;
    }

private:
    static bool isSpace(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r') || c == QLatin1Char('\f');
    }
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
    int skipDigits()
    {
        const int begin = m_pos;
        while (!atEnd() && isDigit(peek()))
            ++m_pos;
        return m_pos - begin;
    }

    QStringView m_text;
    int m_pos = 0;
};

#endif // TINYSVG_NUMBERREADER_H
