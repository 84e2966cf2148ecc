#pragma once
// What the program writes to its log (Qt's messages) while one lives, line by line.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class RegistroCapturado {
public:
    RegistroCapturado() {
        lineas().clear();
        anterior_ = qInstallMessageHandler(&RegistroCapturado::Anotar);
    }
    ~RegistroCapturado() { qInstallMessageHandler(anterior_); }
    RegistroCapturado(const RegistroCapturado&) = delete;
    RegistroCapturado& operator=(const RegistroCapturado&) = delete;
    static QStringList& lineas() {
        static QStringList l;
        return l;
    }
    // The lines that hold every one of `partes`.
    static QStringList Con(const QStringList& partes) {
        QStringList r;
        for (const QString& l : lineas()) {
            bool todas = true;
            for (const QString& p : partes)
                todas = todas && l.contains(p);
            if (todas)
                r << l;
        }
        return r;
    }

private:
    static void Anotar(QtMsgType, const QMessageLogContext&, const QString& m) { lineas() << m; }
    QtMessageHandler anterior_ = nullptr;
};
