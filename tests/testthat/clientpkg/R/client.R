client_fetch_all <- function() .Call(C_client_fetch_all)
client_usage <- function(text) invisible(.Call(C_client_usage, as.character(text)))
client_callocs <- function(n) .Call(C_client_callocs, as.integer(n))
client_args <- function(words, opt = character(0), req = character(0), name, k = 1L) {
  r <- .Call(C_client_args, as.character(words), as.character(opt), as.character(req),
             as.character(name), as.integer(k))
  list(result = r[[1]][1], reason = r[[1]][2], isInit = r[[1]][3],
       present = r[[1]][4], value = r[[2]])
}
client_replace <- function(first, second)
  .Call(C_client_replace, as.character(first), as.character(second))
