// A small program whose functions the ordering check reads: each is kept out of line and called
// from main, in the order they are written here, so that the linker without an ordering file lays
// them out in that order.
#define CORVELLA_STEP(name, value) \
    extern "C" __attribute__((noinline, used)) int name(int x) { return x * value + 1; }

CORVELLA_STEP(startOrderFirst, 3)
CORVELLA_STEP(startOrderSecond, 5)
CORVELLA_STEP(startOrderThird, 7)
CORVELLA_STEP(startOrderFourth, 11)
CORVELLA_STEP(startOrderFifth, 13)

int main(int argc, char**)
{
    return startOrderFirst(startOrderSecond(startOrderThird(startOrderFourth(startOrderFifth(argc))))) & 1;
}
