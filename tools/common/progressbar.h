#ifndef TINYSVG_TOOLS_PROGRESSBAR_H
#define TINYSVG_TOOLS_PROGRESSBAR_H

#include <QString>

/*!
    A one-line progress bar on standard error, redrawn in place. It shows only
    when standard error is a terminal and the job has enough steps to be worth
    watching; otherwise every call does nothing, so that scripts and logs see
    no control characters.
*/
class ProgressBar
{
public:
    //! Jobs with fewer steps than this stay quiet.
    static constexpr int MinimumSteps = 8;

    ProgressBar(const QString &label, int total);
    ~ProgressBar();

    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    bool isShown() const { return m_shown; }
    void advance();
    //! Ends the line; also done by the destructor.
    void finish();

    static bool standardErrorIsTerminal();

private:
    void draw() const;

    QString m_label;
    int m_total;
    int m_done = 0;
    bool m_shown;
    bool m_finished = false;
};

#endif // TINYSVG_TOOLS_PROGRESSBAR_H
