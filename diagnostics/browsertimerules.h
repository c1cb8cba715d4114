// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_BROWSERTIMERULES_H
#define TINYSVG_BROWSERTIMERULES_H

class FindingList;
class QDomDocument;

/*!
    The rule about the begin and end lists that the browser model reads:
    an entry that never fires (an event, an access key, a wall-clock time, a
    syncbase that names no animation element, a text that is no time value)
    is named, with what is left of the list:
    \code
        begin="click"        never-fires: the animation never begins
        begin="0s;click"     never-fires: the other values still count
    \endcode
    The id CONCLUSION, which has no meaning in this model, is named too.
*/
class BrowserTimeRules
{
public:
    //! Adds the findings about the animation elements of \a author to \a findings.
    static void check(const QDomDocument &author, FindingList &findings);
};

#endif // TINYSVG_BROWSERTIMERULES_H
