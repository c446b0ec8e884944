// game_state.cpp -- the shared game state; ResetGame gives it its start values.
#include "game_state.h"

// Holds the storage for the globals that scenes, actors and display share. Zero in scene means
// SCENE_PLAY, so ResetGame must run before the first frame to load the assets and select the
// title.
int scene = 0;
int stageNo = 0;
int score = 0;
int lives = 0;
double playerX = 0.0;
double playerY = 0.0;
int playerW = 0;
int playerH = 0;
int playerSpeedX = 0;
int playerSpeedY = 0;
int playerBank = 0;
int shipType = 0;
int playerDown = 0;
int invincible = 0;
int bossDown = 0;
int stageClear = 0;
int warningTimer = 0;
int sirenStarted = 0;
int scrollX = 0;
int scrollY = 0;

int imgPlayer = 0;
int imgShot = 0;
int imgEnemy = 0;
int imgExplosion = 0;
int imgLives = 0;
int imgTitle = 0;
int imgSortie = 0;
int imgResultBack = 0;
int imgShipSelect[SHIP_SELECT_PICTURES] = {};
int imgBoss = 0;
int seHandles[SE_HANDLE_COUNT] = {};
