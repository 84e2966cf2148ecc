BEGIN TRAN
UPDATE [Lista]]Precios] SET Precio = 1.5 WHERE IdLista = '  1'
DELETE TA_TEMP WHERE Usuario = 'o''brien'
COMMIT TRAN