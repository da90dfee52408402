client_usage <- function(text) invisible(.Call(C_client_usage, as.character(text)))
client_callocs <- function(n) .Call(C_client_callocs, as.integer(n))
