// The playback window "再生": the monitor's clock from any instant at any speed.
#pragma once

#include <QWidget>
#include "platform/namedcontrols.h"

class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace navello {

class AppState;

class PlaybackWindow : public QWidget, public NamedControls<PlaybackWindow> {
    Q_OBJECT
public:
    explicit PlaybackWindow(AppState& state, QWidget* parent = nullptr);

    // The instant to play from, typed as "yyyy/mm/dd H:mm:ss"; Enter plays from it.
    QLineEdit* instantBox() const { return instant_; }

private:
    // Plays from the instant typed; false (and told) when it does not read.
    bool play();
    void showPlaybackInstant();

    AppState& state_;
    QLineEdit* instant_;
    QSlider* slider_;
    QSpinBox* speed_;
    QPushButton* pause_;
};

}  // namespace navello
