// A Qt Quick application that shows shapes with the QML module TinySvg:
// tinysvg-quick-example [--quit-after MS] [--screenshot FILE]
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    // The module as built, beside the program's folder (build/qml); an
    // installed module is on Qt's own import path.
    engine.addImportPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../qml"));
    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    // For scripted runs: quit after the given time, or write the window's
    // picture after half a second of playing and quit.
    const QStringList arguments = app.arguments();
    const int quitAfter = arguments.indexOf(QStringLiteral("--quit-after"));
    if (quitAfter > 0 && quitAfter + 1 < arguments.size())
        QTimer::singleShot(arguments.at(quitAfter + 1).toInt(), &app, &QCoreApplication::quit);
    const int screenshot = arguments.indexOf(QStringLiteral("--screenshot"));
    if (screenshot > 0 && screenshot + 1 < arguments.size()) {
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        const QString file = arguments.at(screenshot + 1);
        QTimer::singleShot(500, &app, [window, file] {
            QCoreApplication::exit(window && window->grabWindow().save(file) ? 0 : 6);
        });
    }
    return app.exec();
}
