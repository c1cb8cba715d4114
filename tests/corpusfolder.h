#ifndef TINYSVG_TESTS_CORPUSFOLDER_H
#define TINYSVG_TESTS_CORPUSFOLDER_H

#include <QString>

/*!
    The folder of third-party SVG files that tests and benchmarks read: the
    CMake setting TINYSVG_CORPUS_DIR when the build was configured with one;
    otherwise the environment variable TINYSVG_CORPUS_DIR when the program
    runs; otherwise ../shared/corpus beside the source tree. Whoever reads it
    skips its cases when the folder is absent.
*/
inline QString corpusFolder()
{
    const QString configured = QStringLiteral(TINYSVG_CORPUS_DIR);
    if (!configured.isEmpty())
        return configured;
    const QString fromEnvironment = qEnvironmentVariable("TINYSVG_CORPUS_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(TINYSVG_SOURCE_DIR "/../shared/corpus") : fromEnvironment;
}

#endif // TINYSVG_TESTS_CORPUSFOLDER_H
