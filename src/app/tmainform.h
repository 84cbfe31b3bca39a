#pragma once

#include "store/appstate.h"

#include <QMainWindow>
#include <QSize>

#include <functional>

class QLabel;
class QAction;

namespace bovalo
{

// What the start-up takes from its surroundings; tests replace each part.
struct StartOptions {
    QString currentDir;    // becomes the application folder
    QString programFolder; // folder of the executable, with a trailing separator
    QSize screenSize;
    // Lets the user create the first farm; true when a farm was saved and made current in state.
    std::function<bool(AppState &state, QWidget *parent)> createFirstFarm;

    static StartOptions fromEnvironment();
};

// The main window. Creating it runs the start-up; when that ends the program (no breed list,
// no first farm), startupFailed() is true and the window is never shown.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(StartOptions options = StartOptions::fromEnvironment(), QWidget *parent = nullptr);
    ~TMainForm() override;

    bool startupFailed() const { return m_startupFailed; }
    AppState &state() { return m_state; }
    const AppState &state() const { return m_state; }

    // Re-reads the farm list and the current farm's files into the window.
    void reloadFarm();
    // The checks of the first activation; later activations do nothing.
    void FormActivate();

    void openFarmAdministration();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void buildWindow();

    StartOptions m_options;
    AppState m_state;
    bool m_startupFailed = false;
    bool m_activated = false;
    QLabel *m_version = nullptr;
    QLabel *m_farm = nullptr;
};

} // namespace bovalo
