#pragma once
// What the program puts together before it starts, shared by main() and the
// tests that run the program on Qt: the resources it checks, and the
// application with its controller link and drawing view.
#include <string>
#include <vector>

class CQuelmarkApp;

// Loads the program's resources and answers what is missing or unreadable
// (empty when everything is there).
std::vector<std::string> LoadAndCheckProgramResources();
// The controller link from the link library and the view library's view.
void SetUpApplication(CQuelmarkApp& app);
