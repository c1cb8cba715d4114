// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_PLAYBACKCLOCK_H
#define TINYSVG_PLAYBACKCLOCK_H

/*!
    Maps an item's clock onto document time.

    The document plays once; then the picture holds on the full view (the
    moment the "CONCLUSION" animation begins, or the end) for at least one
    second, or long enough for the conclusion to end exactly at the item's
    playback length; then the conclusion plays. With duration D, conclusion
    length C, speed s and playback length T (all in ms of item time):

    \code
        a = C / s             conclusion length in item time
        b = D / s - a         full view reached
        h = max(T - a, b + 1000)   end of the hold

        item time:   0 ........ b ======== h ........
        drawn:       t          b (cached)   t - h + b
    \endcode

    Document time is the drawn item time times s. Every step truncates
    toward zero; results saturate at the int range.
*/
class PlaybackClock
{
public:
    struct Frame
    {
        int documentTime = 0;
        //! False inside the hold: the cached picture is kept.
        bool redraw = true;
    };

    //! A speed of zero or below has no meaningful mapping: document time 0,
    //! drawn afresh.
    static Frame map(int itemTime, int playbackLength, double speed, int documentDuration,
                     int conclusionDuration);
    //! The browser model's mapping: document time = item time × speed (truncated,
    //! saturating), always drawn afresh; a speed of zero or below gives time 0.
    static Frame scale(int itemTime, double speed);

    //! The item time b at which map() first draws the full view, at least 0.
    static int fullViewTime(double speed, int documentDuration, int conclusionDuration);
    //! The item time h + a at which map() draws the conclusion's last frame, at least 0.
    static int endTime(int playbackLength, double speed, int documentDuration, int conclusionDuration);
    //! The browser model's item time at which scale() reaches \a documentTime:
    //! documentTime / speed (truncated, saturating), at least 0.
    static int unscale(int documentTime, double speed);
    // The three give 0 at a speed of zero or below, where every item time draws document time 0.
};

#endif // TINYSVG_PLAYBACKCLOCK_H
