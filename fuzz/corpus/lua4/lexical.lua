s = "abc\300" t = [[open
