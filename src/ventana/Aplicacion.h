#pragma once
// The window program's application object.  An exception that leaves an
// event handler (a click whose preparation fails before its job starts)
// ends that handler with its reason in a box; the program goes on.  Work
// off the window's thread has its own net in TTrabajoFondo.

#include <QApplication>

class AplicacionVexilo : public QApplication
{
public:
    AplicacionVexilo(int &argc, char **argv);
    bool notify(QObject *receptor, QEvent *evento) override;
};
