"""A sequence whose items live no longer than the caller's reference."""


class OnDemand:
    """A sequence that makes each item anew when asked for it, as a view over
    data held elsewhere does: nothing but the caller holds the item."""

    def __init__(self, items, make):
        self.items, self.make = items, make

    def __len__(self):
        return len(self.items)

    def __getitem__(self, i):
        if not 0 <= i < len(self.items):
            raise IndexError(i)
        return self.make(self.items[i])
