#pragma once
// The scene "camera": the model island with the world camera, tap targets on its facilities and the
// screenshot capture, for trying the camera by hand or with an input script. A tap on a facility
// focuses it, the back key (escape) leaves focus, space takes a screenshot into the cache folder.
namespace world {

void BuildCameraTestScene();
void RegisterCameraTestScene();

}  // namespace world
