"""What a pickle of a Scenario or a Run calls to make it again.

Pickles name these functions by their module and name, which every protocol can do;
each checks every field of the state it is given.
"""

from . import _quondel


def scenario_from_state(state):
    """The quondel.Scenario of a pickled state; ValueError, TypeError or FaultError for a wrong one."""
    return _quondel._scenario_from_state(state)


def run_from_state(state):
    """The quondel.Run of a pickled state; ValueError, TypeError or FaultError for a wrong one."""
    return _quondel._run_from_state(state)
