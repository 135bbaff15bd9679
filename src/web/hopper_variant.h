// Forced into each web build of the move program: its functions get names of
// their own player, so the four builds link into one module.
#pragma once

#define PP_VARIANT_PASTE(name, player) name##OfPlayer##player
#define PP_VARIANT_NAME(name, player) PP_VARIANT_PASTE(name, player)
#define PP_VARIANT(name) PP_VARIANT_NAME(name, HOPPER_PLAYER)

#define kPlayer PP_VARIANT(kPlayer)
#define runHopper PP_VARIANT(runHopper)
#define canMove PP_VARIANT(canMove)
#define checkChoice PP_VARIANT(checkChoice)
#define askAgain PP_VARIANT(askAgain)
#define resolveLanding PP_VARIANT(resolveLanding)
#define onRing PP_VARIANT(onRing)
#define isStandingPosition PP_VARIANT(isStandingPosition)
#define squareOf PP_VARIANT(squareOf)
#define startSpot PP_VARIANT(startSpot)
#define homeHasRoom PP_VARIANT(homeHasRoom)
#define enterHome PP_VARIANT(enterHome)
#define ownColour PP_VARIANT(ownColour)
#define ownPosition PP_VARIANT(ownPosition)
#define letterIndex PP_VARIANT(letterIndex)
#define letterOf PP_VARIANT(letterOf)
