#ifndef TINYSVG_TOOLS_EXITCODE_H
#define TINYSVG_TOOLS_EXITCODE_H

//! Process exit statuses shared by the command-line tools; --help lists them.
enum class ExitCode {
    Ok = 0,
    //! tinysvg-check --strict found warnings.
    Warnings = 1,
    //! Unknown option, missing argument or a value that does not parse or fit.
    Usage = 2,
    //! The input file (or standard input) cannot be read.
    Unreadable = 3,
    //! The input is not well-formed XML, or not valid text in its encoding.
    NotXml = 4,
    //! Qt's SVG renderer rejects the document, it has nothing to draw, or its
    //! frames are too large to draw at its own size.
    Rejected = 5,
    //! An output cannot be written (a missing folder, a full disk, standard output).
    CannotWrite = 6,
};

inline int toInt(ExitCode code)
{
    return static_cast<int>(code);
}

#endif // TINYSVG_TOOLS_EXITCODE_H
