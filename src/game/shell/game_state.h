// game_state.h -- the state every part of the game shares: scene, score, ship, scroll, assets.
#pragma once

// Scenes; scene holds the current one.
constexpr int SCENE_PLAY = 0;
constexpr int SCENE_GAME_OVER = 1;
constexpr int SCENE_TITLE = 2;
constexpr int SCENE_SOUND_TEST = 3;
constexpr int SCENE_SORTIE = 4;
constexpr int SCENE_RESULT = 5;
constexpr int SCENE_SHIP_SELECT = 9;

// Sound effects, entries of seHandles. Entries 3 and 4 are never loaded.
constexpr int SE_EXPLODE = 0;
constexpr int SE_HIT = 1;
constexpr int SE_SIREN = 2;
constexpr int SE_HANDLE_COUNT = 5;

constexpr int SHIP_SELECT_PICTURES = 3;

extern int scene;
extern int stageNo;
extern int score;
extern int lives;
extern double playerX;
extern double playerY;
extern int playerW;
extern int playerH;
extern int playerSpeedX;
extern int playerSpeedY;
extern int playerBank;
extern int shipType;
extern int playerDown;
extern int invincible;  // outlives a game: ResetGame leaves it alone
extern int bossDown;
extern int stageClear;
extern int warningTimer;
extern int sirenStarted;
extern int scrollX;
extern int scrollY;

// Asset handles, loaded by ResetGame.
extern int imgPlayer;
extern int imgShot;
extern int imgEnemy;
extern int imgExplosion;
extern int imgLives;
extern int imgTitle;
extern int imgSortie;
extern int imgResultBack;
extern int imgShipSelect[SHIP_SELECT_PICTURES];
extern int imgBoss;
extern int seHandles[SE_HANDLE_COUNT];

// Loads every asset and puts the game back to the start of a new game, on the title scene.
void ResetGame();
