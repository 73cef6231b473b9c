#pragma once

// Adds the source tree's English translation to the language manager, once per test program.
void LoadEnglishTranslation();
