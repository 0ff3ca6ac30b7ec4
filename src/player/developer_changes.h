#pragma once
// A save the developer tools changed. Such a save stays on this device: it never goes to the cloud
// copy (where its gold, items or playing time could win the comparison on the player's other
// devices) unless the game data names a test user. The mark is kept in the stored preferences, so
// it holds across restarts, and a full reset (a fresh record) clears it.
namespace DeveloperChanges {

// The developer tools changed the save.
void MarkSaveChanged();
bool IsSaveChanged();
// Forgets the mark (a fresh record is nobody's test save).
void ForgetSaveChanged();
// Whether a cloud save may be sent: the tools never changed the save, or a test user is set.
bool MaySendToCloud();

}  // namespace DeveloperChanges
