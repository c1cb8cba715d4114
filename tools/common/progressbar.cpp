#include "common/progressbar.h"

#include <cstdio>

#include <unistd.h>

namespace {

constexpr int BarWidth = 30;

} // namespace

ProgressBar::ProgressBar(const QString &label, int total)
    : m_label(label)
    , m_total(total)
    , m_shown(total >= MinimumSteps && standardErrorIsTerminal())
{
    draw();
}

ProgressBar::~ProgressBar()
{
    finish();
}

bool ProgressBar::standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

void ProgressBar::advance()
{
    ++m_done;
    draw();
}

void ProgressBar::finish()
{
    if (m_shown && !m_finished)
        std::fputs("\n", stderr);
    m_finished = true;
}

void ProgressBar::draw() const
{
    if (!m_shown || m_finished)
        return;
    const int filled = m_total > 0 ? m_done * BarWidth / m_total : BarWidth;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char('-'));
    std::fprintf(stderr, "\r%s [%s] %d/%d", qUtf8Printable(m_label), qUtf8Printable(bar), m_done, m_total);
    std::fflush(stderr);
}
