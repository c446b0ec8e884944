// effects.cpp -- explosion animations and flying spark pixels.
#include "effects.h"

#include <cmath>

#include "game/shell/game_state.h"
#include "objects.h"
#include "platform/platform.h"

namespace {

constexpr double SPARK_RADIANS_PER_DEGREE = 0.0174532925;

// The explosion strip: twelve 80 x 80 pictures side by side.
constexpr int EXPLOSION_SIZE = 80;
constexpr int EXPLOSION_LAST_PICTURE = 11;

}  // namespace

void MoveSparks() {
  for (GameObject& spark : sparks) {
    if (spark.active != 1) continue;
    spark.x += cos(spark.angle * SPARK_RADIANS_PER_DEGREE) * spark.speed;
    // Subtracted because y grows downward: an angle of 90 must move the spark up.
    spark.y -= sin(spark.angle * SPARK_RADIANS_PER_DEGREE) * spark.speed;
    spark.work[0] -= 1;
    // The test follows the move, so a spark spawned with work[0] at 0 still moves once, and one
    // with 29 moves 30 times.
    if (spark.work[0] < 0) spark.active = 0;
  }
}

void DrawSparks() {
  for (const GameObject& spark : sparks) {
    if (spark.active != 1) continue;
    PlotPixel(int(spark.x - scrollX), int(spark.y), MakeColor(255, 255, 255));
  }
}

void DrawExplosions() {
  for (GameObject& explosion : explosions) {
    if (explosion.active != 1) continue;
    BlitPictureRect(int(explosion.x - scrollX), int(explosion.y),
                    EXPLOSION_SIZE * explosion.work[2], 0, EXPLOSION_SIZE, EXPLOSION_SIZE,
                    imgExplosion, 1, 0);
    explosion.work[0] += 1;
    // The count passes the hold one draw late: with a hold of 5 each picture is drawn six times,
    // so all twelve take 72 draws.
    if (explosion.work[0] > explosion.work[1]) {
      explosion.work[0] = 0;
      explosion.work[2] += 1;
      if (explosion.work[2] > EXPLOSION_LAST_PICTURE) {
        explosion.active = 0;
        // SpawnExplosion leaves work[2] alone, so without this reset a reused slot would start
        // past the strip's last picture.
        explosion.work[2] = 0;
      }
    }
  }
}
