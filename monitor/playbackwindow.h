// The playback window "再生": the monitor's clock from any instant at any speed.
#pragma once

#include <QWidget>
#include "platform/namedcontrols.h"

class QDateTimeEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace navello {

class AppState;

class PlaybackWindow : public QWidget, public NamedControls<PlaybackWindow> {
    Q_OBJECT
public:
    explicit PlaybackWindow(AppState& state, QWidget* parent = nullptr);

    QDateTimeEdit* instantEdit() const { return instant_; }
    QSlider* speedSlider() const { return slider_; }
    QSpinBox* speedBox() const { return speed_; }

private:
    void play();
    void showPlaybackInstant();

    AppState& state_;
    QDateTimeEdit* instant_;
    QSlider* slider_;
    QSpinBox* speed_;
    QPushButton* pause_;
};

}  // namespace navello
