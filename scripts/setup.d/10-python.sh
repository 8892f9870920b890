# Python 3 runs the table generators that the tests check the committed tables against.
need_packages python3
