#pragma once
// The player state's ports answered by their owners: the server clock (the network manager), the
// account's side of the cloud save (the authentication manager), the player state's windows (the
// error alert, the cloud save choice), and the features that answer for the save (the facilities'
// income and add-on models, the developer tools' full reset, the tutorial's highlighter). Called by
// InstallGame(); a port a test installed before is left as it is.
#include <memory>

#include "player/player_ports.h"

void InstallPlayerPorts();

// The game's answer to the cloud save's port: the authentication manager while the run has one
// (the player tests put it behind the port too).
std::shared_ptr<CloudSaveAccount> MakeGameCloudSaveAccount();
