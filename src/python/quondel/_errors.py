"""The exceptions of quondel that Python has no class for."""


class FaultError(FloatingPointError):
    """An arithmetic fault of a run: an invalid operation, a division by zero or an overflow.

    ``message`` is the program's own text (such as "Floating point overflow") and
    ``step`` the step that faulted (0: the load of the scenario). The run keeps the
    state of its last complete step, as the window does. ``trace`` holds the rows
    of the steps made before the fault when Run.step was given ``every``, else None.
    """

    def __init__(self, message: str, step: int) -> None:
        super().__init__(f"step {step}: {message}")
        self.message = message
        self.step = step
        self.trace = None

    def __reduce__(self):
        return (type(self), (self.message, self.step), self.__dict__)
