-- Statistics database (SQLite form): only its configuration table.
-- Run with sqlite3_exec after the collation SQLSRV has been registered on the connection.
--
-- The program keeps the command timeout here (key "TimeOut", group "BaseDeDatos").  It stores the
-- key upper-cased and looks it up as typed, so the key must compare without regard to case:
-- the primary key under SQLSRV makes 'TimeOut' and 'TIMEOUT' one row.  No row is created here:
-- a missing key is written by the program with 0, which means the default of 360 seconds.

CREATE TABLE TA_CONFIGURACION (
    CLAVE           TEXT COLLATE SQLSRV NOT NULL PRIMARY KEY,
    VALOR           TEXT COLLATE SQLSRV,
    ValorAux        TEXT COLLATE SQLSRV,
    Grupo           TEXT COLLATE SQLSRV,
    PoliticaNegocio INTEGER
);
