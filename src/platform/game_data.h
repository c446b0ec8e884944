// game_data.h -- where the game's files are, as the game's own paths name them.
#pragma once

// The game names its files from the working folder ("./data/title.png", "./data/b.wav"); a program
// first makes the folder that holds data/ its working folder (programs/common/data_folder.h).
constexpr char GAME_DATA_FOLDER[] = "./data";
